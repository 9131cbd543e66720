/*
 * Runs a one-line search bar: each change of the field's text, Enter and the two match buttons go
 * through find() to the owner's callback, and the owner reports the counts back through
 * showResult(). The bar does no searching itself; it sends out a text and a direction and shows
 * what returns. The field's text survives closing, so open() can select it and search for it
 * again. Both callbacks may be empty, so each is tested before it is called.
 */
#include "ui/workspace/find_bar.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvo {

FindBar::FindBar(Actions actions, DaypartController* daypart, QWidget* parent)
    : QFrame(parent)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.shell.findBar"));
    setAttribute(Qt::WA_StyledBackground);
    const TarvoPalette& palette = tarvoPalette(daypart);
    // The dots in the object name are escaped, since the style sheet would otherwise read the part
    // after each dot as a class name.
    setStyleSheet(QStringLiteral("#tarvo\\.shell\\.findBar { background: %1; border-bottom: 1px "
                                 "solid %2; }")
                      .arg(cssColor(color(palette.surface)), cssColor(color(palette.hairline))));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("tarvo.shell.findField"));
    field_->setPlaceholderText(QCoreApplication::translate("tarvo::FindBar", "Find in page"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(220);
    field_->setMaximumWidth(360);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("tarvo.shell.findCount"));
    count_->setMinimumWidth(90);
    setTextRole(count_, TarvoTextRole::bodySmall);
    row->addWidget(count_);
    const auto addButton = [&](const QString& text, const char* name, const QString& tip) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        // A click leaves the keyboard focus in the field, so Enter and Esc keep working after it.
        button->setFocusPolicy(Qt::NoFocus);
        setButtonKind(button, TarvoButtonKind::text);
        row->addWidget(button);
        return button;
    };
    previous_ = addButton(
        QCoreApplication::translate("tarvo::FindBar", "Previous"), "tarvo.shell.findPrevious",
        QCoreApplication::translate("tarvo::FindBar", "Previous match (Shift+Enter)"));
    next_ = addButton(QCoreApplication::translate("tarvo::FindBar", "Next"), "tarvo.shell.findNext",
                      QCoreApplication::translate("tarvo::FindBar", "Next match (Enter)"));
    QPushButton* done =
        addButton(QCoreApplication::translate("tarvo::FindBar", "Done"), "tarvo.shell.findDone",
                  QCoreApplication::translate("tarvo::FindBar", "Close (Esc)"));
    row->addStretch(0);

    // The clear button changes the text too, so emptying the field also reaches find(), which
    // drops the count and the highlight.
    connect(field_, &QLineEdit::textChanged, this, [this] { find(false); });
    connect(previous_, &QPushButton::clicked, this, [this] { find(true); });
    connect(next_, &QPushButton::clicked, this, [this] { find(false); });
    connect(done, &QPushButton::clicked, this, &FindBar::close);
    hide();
}

void FindBar::open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // close() took the highlight off but left the text in the field, so a kept text is searched
    // for again.
    if (!field_->text().isEmpty())
        find(false);
}

void FindBar::close() {
    // A second close does nothing, so the owner hears closed() once for each time the bar was up.
    if (!isVisible())
        return;
    hide();
    if (actions_.find)
        actions_.find(QString(), false);
    count_->clear();
    if (actions_.closed)
        actions_.closed();
}

QString FindBar::text() const {
    return field_->text();
}

QString FindBar::countText(const QString& text, int activeMatch, int matchCount) {
    if (text.isEmpty())
        return {};
    if (matchCount <= 0)
        return tr("No matches");
    // An active match below 1 is shown as the first: 0 with 12 matches gives "1 of 12".
    return QString::number(std::max(activeMatch, 1)) + tr(" of ") + QString::number(matchCount);
}

void FindBar::showResult(const QString& text, int activeMatch, int matchCount) {
    // While the user types, the answer for "ca" can arrive when the field already holds "cat"; it
    // must not touch the count or the buttons.
    if (text != field_->text())
        return;
    count_->setText(countText(text, activeMatch, matchCount));
    previous_->setEnabled(matchCount > 0);
    next_->setEnabled(matchCount > 0);
}

void FindBar::findAgain() {
    if (!isVisible() || field_->text().isEmpty() || !actions_.find)
        return;
    // The same text again would move on to the next match; a new page starts from its top.
    actions_.find(QString(), false);
    actions_.find(field_->text(), false);
}

void FindBar::find(bool backward) {
    // The count goes at once, without waiting for an answer; the empty text is still sent on, as
    // that clears the highlight.
    if (field_->text().isEmpty())
        count_->clear();
    if (actions_.find)
        actions_.find(field_->text(), backward);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps a handled key from the field; every other event goes on to the base
    // class.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Key_Return is the main key and Key_Enter the one on the keypad; Shift with either
        // searches backward.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tarvo
