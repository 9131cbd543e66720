#pragma once

#include <QString>

namespace tarvo {

// Phone numbers become "+" and digits (ten digits read as North American); e-mail addresses and
// texts without digits stay as typed, trimmed.
QString normalizeIMessageAddress(const QString& address);

} // namespace tarvo
