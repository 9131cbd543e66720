#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace tarvo {

class DaypartController;

// Replaces the page after a failed load: what went wrong, and the ways forward.
class ShellErrorPane : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onRetry;
        std::function<void()> onSignIn;
        std::function<void()> onOpenExternal;
    };

    ShellErrorPane(Actions actions, DaypartController* daypart, QWidget* parent = nullptr);
    void setDescription(const QString& description);
    QString description() const;

private:
    QLabel* description_;
};

} // namespace tarvo
