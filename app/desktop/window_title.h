#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tarvo {

class Navigator;

// The window's title follows the page on top: "<page title> — TARVO", or "TARVO" where a page
// has no title of its own (the home screen). A page gives its title as its own windowTitle.
class WindowTitle : public QObject {
    Q_OBJECT
public:
    WindowTitle(Navigator* navigator, QWidget* window);

    // "Ops · TARVO" and "Ops" both give "Ops — TARVO": the product is named once.
    static QString compose(const QString& pageTitle);

private:
    void follow();
    void apply();

    QPointer<Navigator> navigator_;
    QPointer<QWidget> window_;
    QPointer<QWidget> page_;
    QMetaObject::Connection pageTitle_;
};

} // namespace tarvo
