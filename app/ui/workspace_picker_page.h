#pragma once

#include "ui/sub_page.h"
#include "ui/workspace_picker_config.h"
#include "workspace/workspace_catalog.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace tarvo {

class DaypartController;
class TarvoHairlineCard;

// "Choose a space": Private and the organisations the catalogue lists, one card each.
class WorkspacePickerPage : public SubPage {
    Q_OBJECT
public:
    WorkspacePickerPage(PickerConfig config, DaypartController* daypart,
                        std::function<void()> onBack, QWidget* parent = nullptr);

    // Starts (again) to load the list; the page shows its waiting view meanwhile.
    QCoro::Task<> refresh();
    bool loading() const { return loading_; }
    QList<WorkspaceTarget> targets() const { return targets_; }

Q_SIGNALS:
    void loaded();

private:
    void renderList();
    TarvoHairlineCard* spaceCard(const WorkspaceTarget& target, bool current);

    PickerConfig config_;
    QPointer<DaypartController> daypart_;
    WorkspaceCatalog catalog_;
    QList<WorkspaceTarget> targets_;
    bool loading_ = false;
    int generation_ = 0;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
};

} // namespace tarvo
