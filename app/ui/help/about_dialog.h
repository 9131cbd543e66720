#pragma once

#include <QDialog>

namespace tarvo {

// Help > About TARVO: the icon, the version and build, and the libraries TARVO is built on with
// their licences.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // `version` as the app shows it, for example "0.9.0 (42)".
    explicit AboutDialog(const QString& version, QWidget* parent = nullptr);
};

} // namespace tarvo
