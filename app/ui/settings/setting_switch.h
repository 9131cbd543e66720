#pragma once

#include <QCheckBox>

class QLabel;

namespace tarvo {

// One setting that is on or off: its title and a line of help, with a switch beside them. The
// whole row is the control: a click anywhere on it toggles, it is one keyboard stop (Space
// toggles), its focus ring goes round the row, and assistive technology reads it as a check box
// named by the title and described by the help.
class SettingSwitch : public QCheckBox {
    Q_OBJECT
public:
    SettingSwitch(const QString& title, const QString& help, QWidget* parent = nullptr);

    void setHelp(const QString& help);
    QString help() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* help_;
};

} // namespace tarvo
