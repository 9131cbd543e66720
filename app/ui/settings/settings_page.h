#pragma once

#include "ui/sub_page.h"

#include <QList>
#include <functional>

class QListWidget;
class QScrollArea;

namespace tarvo {

class DaypartController;

// TARVO's one settings page: a list of its sections on the left and the sections, one under the
// other, on the right; choosing a section in the list scrolls to it. The page only lays the
// sections out: each gets its values and actions from the owner when it is made.
class SettingsPage : public SubPage {
    Q_OBJECT
public:
    struct Section {
        // Stable name: the section is "tarvo.settings.section.<id>", and showSection() takes it.
        QString id;
        QString title;
        std::function<QWidget*(QWidget* parent)> make;
    };

    SettingsPage(QList<Section> sections, DaypartController* daypart, std::function<void()> onBack,
                 QWidget* parent = nullptr);

    // Scrolls to the section and selects it in the list; false when there is none of that id.
    bool showSection(const QString& id);
    QString currentSection() const;
    QWidget* section(const QString& id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followScroll();
    void scrollTo(QWidget* section);

    QListWidget* list_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool scrollingToChoice_ = false;
    QList<QPair<QString, QWidget*>> sections_;
};

} // namespace tarvo
