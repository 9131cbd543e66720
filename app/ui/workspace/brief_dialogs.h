#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace tarvo::shell {

inline const QString kBriefTitle = QStringLiteral("On-device brief");
inline const QString kNothingToBrief = QStringLiteral("Nothing to brief on this page.");

// The modal "On-device brief" spinner; only the app closes it (no Escape, no close button).
QDialog* openBriefProgress(QWidget* parent);
// The brief's result, or its error, as scrollable text with a "Done" button. Deleted on close.
QDialog* openBriefResult(QWidget* parent, const QString& text);

} // namespace tarvo::shell
