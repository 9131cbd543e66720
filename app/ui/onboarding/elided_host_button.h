#pragma once

#include <QPushButton>

namespace tarvo {

// A button whose text ends in a host name ("… open tarvo.halvern.localhost"): where the button
// is too narrow for it, the host loses its middle, so both of its ends and the words before it
// stay readable. The whole text is its tooltip and its accessible name.
class ElidedHostButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedHostButton(QWidget* parent = nullptr);

    void setText(const QString& lead, const QString& host);
    QString fullText() const { return lead_ + host_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();
    int padding() const;

    QString lead_;
    QString host_;
};

} // namespace tarvo
