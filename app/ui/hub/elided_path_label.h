#pragma once

#include <QLabel>

namespace tarvo {

// A file path on one line that loses its middle where the line is too narrow, so the folder it
// starts in and the file name stay readable. The whole path is its tooltip.
class ElidedPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);

    void setPath(const QString& path);
    QString path() const { return path_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString path_;
};

} // namespace tarvo
