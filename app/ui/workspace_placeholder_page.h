#pragma once

#include "home/home_presenter.h"

#include <QPointer>
#include <QWidget>

namespace tarvo {

class DaypartController;

// Stands where the workspace shell will be: shows the origin, path and hand-off it would open.
class WorkspacePlaceholderPage : public QWidget {
    Q_OBJECT
public:
    WorkspacePlaceholderPage(WorkspacePageConfig config, DaypartController* daypart,
                             std::function<void()> onBack, QWidget* parent = nullptr);

    // The address the shell would load first: the redeem page with a hand-off, else the path.
    QUrl startUrl() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    WorkspacePageConfig config_;
    std::function<void()> onBack_;
};

} // namespace tarvo
