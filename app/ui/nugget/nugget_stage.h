#pragma once

#include "ui/layout/tarvo_layout_info.h"
#include "ui/nugget/tarvo_nugget.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

namespace tarvo {

class DaypartController;

// Where the stage shows a nugget: its own placement, else by scale.
NuggetPlacement nuggetStagePlacement(const TarvoNugget& nugget);
// Wide when the layout prefers a split view or the placement is page.
bool nuggetStageIsWide(const TarvoNugget& nugget, const TarvoLayoutInfo& layout);
// An atom chip's text: label and value joined by " · ", leaving out whichever is absent.
QString nuggetAtomText(const NuggetAtom& atom);

// Shows one nugget natively in place of the page. Holds no state: the shell builds a new stage
// for each nugget it holds.
class NuggetStage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideMaxWidth = 920;
    static constexpr int kWideTitlePt = 28;
    static constexpr int kNarrowTitlePt = 22;

    NuggetStage(TarvoNugget nugget, std::function<void()> onClose,
                std::function<void(const TarvoNugget&)> onOpenRelated,
                DaypartController* daypart = nullptr, QWidget* parent = nullptr);

    const TarvoNugget& nugget() const { return nugget_; }
    bool isWide() const;
    qreal contentMaxWidth() const;
    int titlePointSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLayout();

    TarvoNugget nugget_;
    QPointer<DaypartController> daypart_;
    QWidget* header_ = nullptr;
    QWidget* column_ = nullptr;
    QLabel* title_ = nullptr;
};

} // namespace tarvo
