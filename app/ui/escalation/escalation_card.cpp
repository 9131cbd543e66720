/*
 * Lays out one escalation and reports clicks on its buttons without acting on them. A click leaves
 * as a signal, the sheet decides what happens, and the result comes back through showState(),
 * which sets the button, its accessible name and the failure text together. The preview is a label
 * of its own that cuts its text again whenever its width, font or style changes.
 */
#include "escalation_card.h"

#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/escalation/escalation_inbox_sheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int kPreviewLines = 4;

// The preview cut to whole lines at the label's width, the last one ending in an ellipsis.
class PreviewLabel : public QLabel {
public:
    PreviewLabel(QString text, QWidget* parent)
        : QLabel(parent)
        , full_(std::move(text)) {
        setWordWrap(true);
        // Message text is shown as written, even when it looks like markup.
        setTextFormat(Qt::PlainText);
        setToolTip(full_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        // A new font changes how much fits on a line without any resize, so the text is cut again
        // here too.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            elide();
    }

private:
    // Breaks the text into lines by hand, always starting from the full text, so a label that
    // grows gets back the words it lost. Line breaks in the message count as spaces, because
    // simplified() folds each run of whitespace into one.
    void elide() {
        const QFontMetrics fm(font());
        // The floor of 40 pixels keeps a label with almost no width from being cut into one-letter
        // lines.
        const int width = std::max(40, contentsRect().width());
        QString shown;
        QString rest = full_.simplified();
        for (int line = 0; line < kPreviewLines && !rest.isEmpty(); ++line) {
            // The last line takes all that is left and lets elidedText() shorten it; a rest that
            // already fits comes back unchanged and ends the loop early.
            if (line == kPreviewLines - 1 || fm.horizontalAdvance(rest) <= width) {
                shown += (line ? QStringLiteral("\n") : QString()) +
                         fm.elidedText(rest, Qt::ElideRight, width);
                break;
            }
            // Steps back from the end, space by space, until the line fits. With room for "alpha
            // beta", the text "alpha beta gamma" goes from 16 characters to 10 and leaves "gamma"
            // for the next line. A word too long for the line loses one character at a time, but
            // at least one is kept, so the outer loop moves on.
            int cut = rest.size();
            while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > width)
                cut =
                    rest.lastIndexOf(u' ', cut - 1) > 0 ? rest.lastIndexOf(u' ', cut - 1) : cut - 1;
            shown += (line ? QStringLiteral("\n") : QString()) + rest.left(cut);
            rest = rest.mid(cut).trimmed();
        }
        // New text can cause another layout and resize, which leads back here; equal text ends
        // that round.
        if (text() != shown)
            setText(shown);
    }

    QString full_;
};

} // namespace

EscalationCard::EscalationCard(const EscalationItem& item, const TarvoPalette& palette,
                               QWidget* parent)
    : QFrame(parent)
    , item_(item) {
    setObjectName(QStringLiteral("tarvo.escalations.card"));
    // The dots in the object name are escaped, or the style sheet would read them as the start of
    // a class selector.
    setStyleSheet(
        QStringLiteral("#tarvo\\.escalations\\.card { background: %1; border: 1px solid %2;"
                       " border-radius: 14px; }")
            .arg(cssColor(color(palette.surface)), cssColor(color(palette.hairline))));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* actor = new QLabel(item.actorLabel, this);
    actor->setObjectName(QStringLiteral("tarvo.escalations.actor"));
    actor->setTextFormat(Qt::PlainText);
    setTextRole(actor, TarvoTextRole::titleMedium);
    // Read after setTextRole(), so that the font the label has by then is kept and just its weight
    // changes.
    QFont actorFont = actor->font();
    actorFont.setWeight(QFont::DemiBold);
    actor->setFont(actorFont);
    top->addWidget(actor);
    auto* place = new QLabel(EscalationInboxSheet::placeLine(item), this);
    place->setObjectName(QStringLiteral("tarvo.escalations.place"));
    place->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    place->setFont(mono);
    place->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                             .arg(cssColor(color(palette.inkMuted))));
    top->addWidget(place);
    top->addStretch(1);
    layout->addLayout(top);

    // Without a preview the row is left out altogether, which gives the shortest card; the sheet's
    // kShortestCardHeight stands for that case.
    if (!item.bodyPreview.isEmpty()) {
        auto* preview = new PreviewLabel(item.bodyPreview, this);
        preview->setObjectName(QStringLiteral("tarvo.escalations.preview"));
        setTextRole(preview, TarvoTextRole::bodyMedium);
        layout->addWidget(preview);
    }

    // The sheet's texts: one translation context for the sheet and its cards.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    open_ =
        new QPushButton(QCoreApplication::translate("tarvo::EscalationInboxSheet", "Open"), this);
    open_->setObjectName(QStringLiteral("tarvo.escalations.open"));
    setButtonKind(open_, TarvoButtonKind::filled);
    ack_ = new QPushButton(QCoreApplication::translate("tarvo::EscalationInboxSheet", "Ack"), this);
    ack_->setObjectName(QStringLiteral("tarvo.escalations.ack"));
    setButtonKind(ack_, TarvoButtonKind::outlined);
    open_->setAccessibleName(
        EscalationInboxSheet::actionName(EscalationInboxSheet::CardAction::open, item));
    ack_->setAccessibleName(
        EscalationInboxSheet::actionName(EscalationInboxSheet::CardAction::ack, item));
    connect(open_, &QPushButton::clicked, this, &EscalationCard::openClicked);
    connect(ack_, &QPushButton::clicked, this, &EscalationCard::ackClicked);
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("tarvo.escalations.outcome"));
    outcome_->setTextFormat(Qt::PlainText);
    setTextRole(outcome_, TarvoTextRole::bodySmall);
    outcome_->hide();
    buttons->addWidget(open_);
    buttons->addWidget(ack_);
    buttons->addWidget(outcome_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// The sheet chains cards for Tab through these two: the lastStop() of one card leads to the
// firstStop() of the next.
QWidget* EscalationCard::firstStop() const {
    return open_;
}

QWidget* EscalationCard::lastStop() const {
    return ack_;
}

// Sets everything from the given state and nothing from the one before, so calls may repeat or
// come in any order. While sending, the button still reads "Ack" but is disabled; after a failure
// it is enabled again with the message beside it.
void EscalationCard::showState(AckState state) {
    using Action = EscalationInboxSheet::CardAction;
    const bool acked = state == AckState::acked;
    ack_->setEnabled(state == AckState::waiting || state == AckState::failed);
    ack_->setText(acked ? EscalationInboxSheet::acknowledgedText()
                        : QCoreApplication::translate("tarvo::EscalationInboxSheet", "Ack"));
    // The accessible name has to follow the visible text, which is why the card keeps its own
    // item.
    ack_->setAccessibleName(
        EscalationInboxSheet::actionName(acked ? Action::acked : Action::ack, item_));
    outcome_->setText(state == AckState::failed ? EscalationInboxSheet::ackFailedText()
                                                : QString());
    outcome_->setVisible(state == AckState::failed);
}

} // namespace tarvo
