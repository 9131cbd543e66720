#pragma once

#include <QString>

namespace tarvo {

// The one address rule of the app and the host, so an address the app sends is the address the
// host sends to. Trimmed; an e-mail address (it has "@") stays as typed. Otherwise the decimal
// digits of any script become ASCII digits ("٥٥٥" is 555) and everything else is dropped: "+" and
// the digits after a leading "+", ten digits read as North American ("+1"), and any other digits
// as carrying their country code. Text without a digit stays as typed.
QString normalizeIMessageAddress(const QString& address);

} // namespace tarvo
