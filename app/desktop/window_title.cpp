/*
 * Keeps the window title in step with the navigator's current page, by listening both for page
 * changes and for title changes of that page.
 */
#include "window_title.h"

#include "ui/navigator.h"

#include <QRegularExpression>
#include <QWidget>

namespace tarvo {

namespace {

const QString kProduct = QStringLiteral("TARVO");

} // namespace

WindowTitle::WindowTitle(Navigator* navigator, QWidget* window)
    : QObject(navigator)
    , navigator_(navigator)
    , window_(window) {
    connect(navigator, &QStackedWidget::currentChanged, this, &WindowTitle::follow);
    // The page already on top sends no currentChanged, so it is picked up here.
    follow();
}

QString WindowTitle::compose(const QString& pageTitle) {
    static const QRegularExpression productSuffix(QStringLiteral("\\s*[·|—–-]\\s*TARVO\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString title = pageTitle.simplified();
    // "Ops - tarvo" becomes "Ops"; a bare "TARVO" has no separator, so the comparison below
    // handles it.
    title.remove(productSuffix);
    if (title.isEmpty() || title.compare(kProduct, Qt::CaseInsensitive) == 0)
        return kProduct;
    return title + QStringLiteral(" — ") + kProduct;
}

void WindowTitle::follow() {
    // Only the page on top may drive the title, so the previous page's connection goes first.
    disconnect(pageTitle_);
    page_ = navigator_ ? navigator_->currentWidget() : nullptr;
    if (page_)
        pageTitle_ = connect(page_, &QWidget::windowTitleChanged, this, &WindowTitle::apply);
    apply();
}

void WindowTitle::apply() {
    if (window_)
        window_->setWindowTitle(compose(page_ ? page_->windowTitle() : QString()));
}

} // namespace tarvo
