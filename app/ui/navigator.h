#pragma once

#include <QStackedWidget>
#include <functional>

namespace tarvo {

// Full pages stacked by name. The first page stays; pushed pages are deleted when popped, and
// each one's close action runs however it was closed.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    void push(QWidget* page, const QString& name, std::function<void()> onClosed = {});
    bool canPop() const { return count() > 1; }
    void pop();
    void popToFirst();
    QString topName() const;
    // The names on the stack, bottom first; a parked page is not on it.
    QStringList names() const;

    // Takes the topmost page named `name` off the stack (closing the pages above it) without
    // deleting it: it stays alive and hidden until unpark() puts it back on top or
    // closeParked() closes it. One page at most is parked; parking another closes the first.
    bool park(const QString& name);
    bool unpark();
    void closeParked();
    QString parkedName() const;

private:
    QWidget* parked_ = nullptr;

Q_SIGNALS:
    void pushed(const QString& name);
    void popped(const QString& name);
};

} // namespace tarvo
