#pragma once

#include <QString>

namespace tarvo::host {

// The fixed instructions and the frame a prompt is sent in.
QString summaryInstruction();
QString rewriteInstruction(const QString& tone);
QString promptFrame(const QString& instruction, const QString& text);

} // namespace tarvo::host
