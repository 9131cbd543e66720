/*
 * Gives two custom-painted controls an accessibility interface each, through a factory that Qt
 * calls with the object in question. The interfaces keep no state of their own: they read name,
 * value and selection from the live widget at each query, and a press goes back to the card as its
 * clicked() signal.
 */
#include "theme/accessible_controls.h"

#include "theme/daypart_control.h"
#include "theme/tarvo_hairline_card.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace tarvo {

namespace {

// The card's own name, else what its labels say, joined.
QString cardName(const QWidget* card) {
    if (!card->accessibleName().isEmpty())
        return card->accessibleName();
    QStringList texts;
    // The search takes in nested labels. Visibility is tested relative to the card, so its name
    // stays the same while the window around it is hidden.
    for (const QLabel* label : card->findChildren<QLabel*>()) {
        if (label->isVisibleTo(card) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QStringLiteral(", "));
}

class AccessibleCard : public QAccessibleWidget {
public:
    explicit AccessibleCard(TarvoHairlineCard* card)
        : QAccessibleWidget(card, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return cardName(widget());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The card is pressed, not toggled, so its selection is reported as selected and never as
        // a check mark.
        s.checkable = false;
        if (static_cast<TarvoHairlineCard*>(widget())->isSelected())
            s.selected = true;
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Emitting clicked() directly runs what is connected to it without a synthetic mouse
        // event. A press on a disabled card emits nothing and falls through to the base class.
        if (action == pressAction() && widget()->isEnabled())
            Q_EMIT static_cast<TarvoHairlineCard*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(action);
    }
};

class AccessibleDaypart : public QAccessibleWidget {
public:
    explicit AccessibleDaypart(TarvoDaypartControl* control)
        : QAccessibleWidget(control, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        auto* control = static_cast<TarvoDaypartControl*>(widget());
        switch (t) {
        case QAccessible::Name:
            return control->accessibleName().isEmpty() ? TarvoDaypartControl::tr("Atmosphere")
                                                       : control->accessibleName();
        case QAccessible::Value:
            return control->valueText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* accessibleControl(const QString&, QObject* object) {
    if (auto* card = qobject_cast<TarvoHairlineCard*>(object))
        return new AccessibleCard(card);
    if (auto* daypart = qobject_cast<TarvoDaypartControl*>(object))
        return new AccessibleDaypart(daypart);
    // Null tells Qt that this factory does not handle the object, so it goes on looking elsewhere.
    return nullptr;
}

} // namespace

// The initialiser of a function-local static runs on the first call alone, so later calls install
// nothing.
void useAccessibleControls() {
    // Qt keeps a list of factories; one entry is enough.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarvo
