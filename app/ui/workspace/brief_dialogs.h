#pragma once

#include <QCoreApplication>
#include <QString>

class QDialog;
class QWidget;

namespace tarvo::shell {

inline QString kBriefTitle() {
    return QCoreApplication::translate("tarvo::BriefDialogs", "On-device brief");
}
inline QString kNothingToBrief() {
    return QCoreApplication::translate("tarvo::BriefDialogs", "Nothing to brief on this page.");
}

// The modal "On-device brief" spinner; only the app closes it (no Escape, no close button).
QDialog* openBriefProgress(QWidget* parent);
// The brief's result, or its error, as scrollable text with a "Done" button. Deleted on close.
QDialog* openBriefResult(QWidget* parent, const QString& text);

} // namespace tarvo::shell
