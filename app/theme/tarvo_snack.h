#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

namespace tarvo {

class DaypartController;

// The floating message: one line or a few over the bottom of the window, gone after a while.
// A window shows one at a time; a new message replaces the one on screen.
class TarvoSnack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 4000;
    static constexpr int kFadeMs = 150;
    static constexpr int kMaxWidth = 560;
    static constexpr int kMargin = 16;

    // Shows `message` over the window of `context`; null when there is no window to show it in.
    static TarvoSnack* show(QWidget* context, const QString& message,
                            DaypartController* controller = nullptr);
    // The message on screen in the window of `context`, if any.
    static TarvoSnack* current(QWidget* context);

    QString message() const { return message_; }
    // Starts fading out; the snack deletes itself when gone.
    void dismiss();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TarvoSnack(QWidget* host, const QString& message, DaypartController* controller);
    void place();
    QRectF textRect() const;
    int textHeightFor(int textWidth) const;

    QString message_;
    QPointer<DaypartController> controller_;
    QTimer timer_;
    QVariantAnimation* fade_;
    qreal opacity_ = 0;
    bool dismissing_ = false;
};

} // namespace tarvo
