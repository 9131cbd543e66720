#pragma once

namespace tarvo::zoom {

// The zoom levels of the view, as browsers offer them: each key press goes one level.
constexpr double kLevels[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                              1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};

// The next level above (`direction` > 0) or below `current`; the same level at either end. A
// factor between levels (set elsewhere) moves to the nearest level on that side.
double step(double current, int direction);

} // namespace tarvo::zoom
