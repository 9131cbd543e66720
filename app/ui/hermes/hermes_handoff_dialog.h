#pragma once

#include "native/hermes/hermes_launch_check.h"

#include <QDialog>
#include <qcorotask.h>

class QFormLayout;
class QLabel;
class QPushButton;

namespace tarvo {

// A hand-off that came from outside (a link), shown before anything of it runs: the prompt, the
// folder, the skills, the surface and where Hermes reports back. Only "Run" accepts it; a refused
// hand-off shows why and can only be closed.
class HermesHandoffDialog : public QDialog {
    Q_OBJECT
public:
    explicit HermesHandoffDialog(const HermesHandoffReview& review, QWidget* parent = nullptr);

    // Opens the dialog over `parent` and completes with the answer: true only for "Run".
    static QCoro::Task<bool> ask(HermesHandoffReview review, QWidget* parent);

    // The text a row shows: "prompt", "folder", "skills", "surface", "returnUrl", "problem".
    QString shown(const QString& row) const;
    QPushButton* runButton() const { return run_; }

private:
    QLabel* addRow(QFormLayout* form, const QString& row, const QString& title,
                   const QString& text);

    QPushButton* run_ = nullptr;
};

} // namespace tarvo
