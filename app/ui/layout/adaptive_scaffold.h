#pragma once

#include "ui/layout/tarvo_layout_info.h"

#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace tarvo {

class DaypartController;

// The page frame: an optional title bar over the body, on the canvas. It classifies its window
// and tells the screens below it (see TarvoLayoutScope); a body can be given per layout class.
class AdaptiveScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr QMargins kFoldCoverPadding{8, 4, 8, 4};

    explicit AdaptiveScaffold(DaypartController* controller = nullptr, QWidget* parent = nullptr);

    // Each setter takes ownership and replaces (deleting) the widget it held.
    void setTitleBar(QWidget* titleBar);
    void setBody(QWidget* body);
    // Shown instead of the body while the window is of this class.
    void setBodyFor(TarvoLayoutClass layoutClass, QWidget* body);
    // Off for pages that paint their own background (the atmosphere).
    void setPaintsBackground(bool paints);
    // Whether the display reports a hinge or fold; nothing does on this desktop.
    void setFoldReported(bool reported);

    TarvoLayoutInfo layoutInfo() const { return info_; }
    QWidget* currentBody() const;
    QMargins bodyPadding() const;

Q_SIGNALS:
    // Only when the class, the surface mode or the exact size changed.
    void layoutChanged(const tarvo::TarvoLayoutInfo& info);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void showBodyForClass();

    QPointer<DaypartController> controller_;
    QVBoxLayout* page_;
    QVBoxLayout* bodyArea_;
    QStackedWidget* bodies_;
    QPointer<QWidget> titleBar_;
    QPointer<QWidget> body_;
    QHash<int, QPointer<QWidget>> classBodies_;
    QPointer<QWidget> watchedWindow_;
    TarvoLayoutInfo info_;
    bool paintsBackground_ = true;
    bool foldReported_ = false;
};

// The layout info of the nearest scaffold above `widget`, if there is one.
struct TarvoLayoutScope {
    static std::optional<TarvoLayoutInfo> maybeOf(const QWidget* widget);
};

} // namespace tarvo
