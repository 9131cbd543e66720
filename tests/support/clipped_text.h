#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace tarvo::test {

inline QString sizes(QWidget* w) {
    return QStringLiteral("%1 %2x%3, hint %4x%5")
        .arg(w->objectName())
        .arg(w->width())
        .arg(w->height())
        .arg(w->sizeHint().width())
        .arg(w->sizeHint().height());
}

// The first visible button or label whose text does not fit it (clipped at the ends or at the
// bottom); empty when every text is whole.
inline QString firstClippedText(QWidget* root) {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        const QFontMetrics metrics(b->font());
        if (b->sizeHint().width() < metrics.boundingRect(b->text()).width() ||
            b->sizeHint().height() < metrics.height() || b->width() < b->sizeHint().width() ||
            b->height() < b->sizeHint().height())
            return b->text() + QStringLiteral(": ") + sizes(b);
    }
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        const bool fits = l->wordWrap() ? l->height() >= l->heightForWidth(l->width())
                                        : l->width() >= l->sizeHint().width() &&
                                              l->height() >= l->sizeHint().height();
        if (!fits)
            return l->text() + QStringLiteral(": ") + sizes(l);
    }
    return {};
}

} // namespace tarvo::test
