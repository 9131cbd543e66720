#pragma once

namespace tarvo {

// Tells Qt's accessibility what the custom-painted controls are: a hairline card is a button
// that can be pressed, the day-part picker a choice with a value. Safe to call more than once;
// the controls call it when they are made.
void useAccessibleControls();

} // namespace tarvo
