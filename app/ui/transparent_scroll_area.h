#pragma once

class QScrollArea;

namespace tarvo {

// A frameless scroll area that lets the atmosphere behind it show through.
QScrollArea* transparentScrollArea();

} // namespace tarvo
