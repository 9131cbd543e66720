#pragma once

#include <QUrl>

namespace tarvo {

// Whether a certificate the engine refused may be accepted anyway: only the local stand-in's,
// that is only in developer mode and only for localhost or a name under it.
bool acceptsUntrustedCertificate(const QUrl& url, bool developerMode);

} // namespace tarvo
