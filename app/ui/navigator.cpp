#include "navigator.h"

#include "ui/focus_chain.h"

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
    focusFirstControl(page);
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
        focusFirstControl(currentWidget());
    Q_EMIT popped(name);
    if (onClosed)
        onClosed();
}

void Navigator::popToFirst() {
    while (canPop())
        pop();
    closeParked();
}

bool Navigator::park(const QString& name) {
    const qsizetype index = names().lastIndexOf(name);
    if (index < 1)
        return false;
    while (count() > index + 1)
        pop();
    closeParked();
    QWidget* page = widget(int(index));
    removeWidget(page);
    page->hide();
    parked_ = page;
    setCurrentIndex(count() - 1);
    if (currentWidget())
        focusFirstControl(currentWidget());
    Q_EMIT popped(name);
    return true;
}

bool Navigator::unpark() {
    QWidget* page = std::exchange(parked_, nullptr);
    if (!page)
        return false;
    addWidget(page);
    setCurrentWidget(page);
    focusFirstControl(page);
    Q_EMIT pushed(page->property(nameProperty).toString());
    return true;
}

void Navigator::closeParked() {
    QWidget* page = std::exchange(parked_, nullptr);
    if (!page)
        return;
    const auto onClosed = page->property(closeProperty).value<CloseAction>();
    page->deleteLater();
    if (onClosed)
        onClosed();
}

QString Navigator::parkedName() const {
    return parked_ ? parked_->property(nameProperty).toString() : QString();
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
