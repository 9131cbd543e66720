#pragma once

namespace tarvo {

// Sets up the web engine's accessibility before it starts (it reads its environment once): the
// page's tree is built at once when assistive technology is on now, and the engine follows Qt's
// accessibility when it comes on later.
void prepareEngineAccessibility();

} // namespace tarvo
