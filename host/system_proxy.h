#pragma once

namespace tarvo::host {

// Every connection of the program follows the desktop's proxy settings (on Linux: http_proxy,
// https_proxy, no_proxy and their upper-case forms). Qt's network access asks the system per
// request; the web engine, seeing Qt use the system configuration, lets Chromium read the same
// settings itself (an application proxy set in Qt would be handed over instead, type, host and
// port only). Call once, after the application object and before anything connects.
void useSystemProxy();

} // namespace tarvo::host
