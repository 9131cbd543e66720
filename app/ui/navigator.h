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
    QStringList names() const;

Q_SIGNALS:
    void pushed(const QString& name);
    void popped(const QString& name);
};

} // namespace tarvo
