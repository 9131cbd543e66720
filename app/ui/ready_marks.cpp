/*
 * Defers a launch mark until the first paint and keeps only the pointer `what`, so its text must
 * live until then.
 */
#include "ready_marks.h"

#include "ui/first_paint.h"

namespace tarvo {

void markWhenPainted(QWidget* widget, const char* what) {
    if (readyMarksWanted())
        afterFirstPaint(widget, [what] { printReadyMark(what); });
}

} // namespace tarvo
