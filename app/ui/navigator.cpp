#include "navigator.h"

#include <QVariant>

namespace tarvo {

namespace {
const char* const closeProperty = "tarvoOnClosed";
const char* const nameProperty = "tarvoPageName";
using CloseAction = std::function<void()>;
} // namespace

Navigator::Navigator(QWidget* parent)
    : QStackedWidget(parent) {}

void Navigator::push(QWidget* page, const QString& name, std::function<void()> onClosed) {
    page->setProperty(nameProperty, name);
    page->setProperty(closeProperty, QVariant::fromValue(CloseAction(std::move(onClosed))));
    addWidget(page);
    setCurrentWidget(page);
    page->setFocus(Qt::OtherFocusReason);
    Q_EMIT pushed(name);
}

void Navigator::pop() {
    if (!canPop())
        return;
    QWidget* page = widget(count() - 1);
    const QString name = page->property(nameProperty).toString();
    const auto onClosed = page->property(closeProperty).value<CloseAction>();
    removeWidget(page);
    page->deleteLater();
    setCurrentIndex(count() - 1);
    if (currentWidget())
        currentWidget()->setFocus(Qt::OtherFocusReason);
    Q_EMIT popped(name);
    if (onClosed)
        onClosed();
}

void Navigator::popToFirst() {
    while (canPop())
        pop();
}

QString Navigator::topName() const {
    return currentWidget() ? currentWidget()->property(nameProperty).toString() : QString();
}

QStringList Navigator::names() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << widget(i)->property(nameProperty).toString();
    return out;
}

} // namespace tarvo
