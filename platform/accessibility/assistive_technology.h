#pragma once

#include <QByteArray>
#include <QDBusConnection>

namespace tarvo::platform::accessibility {

// Whether an assistive technology (a screen reader, a magnifier reading text) is listening: Qt's
// own bridge is active, or the session's accessibility bus says it is enabled. `session` is the
// bus that bus is asked on; a bus without the accessibility service counts as no.
bool assistiveTechnologyActive(const QDBusConnection& session = QDBusConnection::sessionBus());

// The web engine's command-line flags `flags` with the renderer's accessibility forced on, once.
QByteArray withRendererAccessibility(const QByteArray& flags);

} // namespace tarvo::platform::accessibility
