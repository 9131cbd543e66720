#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace tarvo {

class DaypartController;

// What the workspace pages were allowed or refused (microphone, camera, screen, notifications),
// each with a way to take the answer back so the page asks again.
class SitePermissionsSection : public QWidget {
    Q_OBJECT
public:
    struct Answer {
        QString host;
        QString feature; // as kept: "microphone", "screen", ...
        QString title;   // "Microphone"
        bool allowed = false;
    };
    struct Actions {
        std::function<QList<Answer>()> load;
        std::function<void(const QString& host, const QString& feature)> revoke;
    };

    SitePermissionsSection(Actions actions, DaypartController* daypart, QWidget* parent = nullptr);

    void reload();

private:
    Actions actions_;
    QVBoxLayout* rows_ = nullptr;
};

} // namespace tarvo
