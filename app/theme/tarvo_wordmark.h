/*
 * A self-painted widget whose size step is chosen at construction and then picks both fonts, and
 * with them the size hint.
 */
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace tarvo {

class DaypartController;

// "TARVO" with a small raised "™", in the palette's ink.
class TarvoWordmark : public QWidget {
    Q_OBJECT
public:
    enum class Size { sm, md, lg };

    explicit TarvoWordmark(Size size = Size::md, DaypartController* controller = nullptr,
                           QWidget* parent = nullptr);

    Size wordmarkSize() const { return size_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont wordFont() const;
    QFont tradeFont() const;

    Size size_;
    // Becomes null by itself if the controller is destroyed first, so painting is not left with a
    // dangling pointer.
    QPointer<DaypartController> controller_;
};

} // namespace tarvo
