/*
 * Shows the spaces an account can open as a column of cards and hands the chosen one to the
 * caller. The constructor builds the fixed frame once and starts refresh(), which awaits the
 * catalogue and has renderList() rebuild the body twice: first with a spinner, then with the cards
 * from spaceCard(). renderList() draws from loading_ and targets_, so both have to be set before
 * it is called. generation_ lets a newer refresh overtake one that is still waiting.
 */
#include "workspace_picker_page.h"

#include "config/tarvo_config.h"
#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/section_heading.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_brand_title.h"
#include "theme/tarvo_hairline_card.h"
#include "theme/tarvo_text_style.h"
#include "ui/tarvo_icon.h"
#include "ui/transparent_scroll_area.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo {

WorkspacePickerPage::WorkspacePickerPage(PickerConfig config, DaypartController* daypart,
                                         std::function<void()> onBack, QWidget* parent)
    : SubPage(QCoreApplication::translate("tarvo::WorkspacePickerPage", "Choose a space"), daypart,
              std::move(onBack), parent)
    , config_(std::move(config))
    , daypart_(daypart) {
    const TarvoPalette& palette = tarvoPalette(daypart_);
    auto* refreshButton = new QToolButton(this);
    refreshButton->setObjectName(QStringLiteral("tarvo.picker.refresh"));
    refreshButton->setIcon(tarvoIcon(TarvoIconKind::refresh, color(palette.ink)));
    refreshButton->setToolTip(QCoreApplication::translate("tarvo::WorkspacePickerPage", "Refresh"));
    refreshButton->setAccessibleName(tr("Refresh the workspace list"));
    refreshButton->setAutoRaise(true);
    refreshButton->setShortcut(QKeySequence::Refresh);
    // The returned task can be dropped: a QCoro coroutine starts at once and runs on without
    // anyone holding it.
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    titleBarActions()->addWidget(refreshButton);

    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    auto* scroll = transparentScrollArea();
    // Made without a parent, because setWidget() below gives the body to the scroll area.
    body_ = new QWidget;
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(24, 28, 24, 28);
    bodyLayout_->setSpacing(12);
    scroll->setWidget(body_);
    atmosphere->setChild(scroll);
    pageLayout()->addWidget(atmosphere, 1);

    refresh();
}

QCoro::Task<> WorkspacePickerPage::refresh() {
    // The page can be deleted while the coroutine waits. After the wait self has to be tested
    // before anything else, since generation_ is itself a member of the page.
    QPointer<WorkspacePickerPage> self(this);
    // The constructor's run is number 1. A press on the button before it ends starts number 2;
    // when run 1 comes back it finds 2 here and leaves, so loading_ stays true until run 2 has its
    // list.
    const int generation = ++generation_;
    loading_ = true;
    renderList();
    QList<WorkspaceTarget> targets = co_await catalog_.listForEmail(config_.email);
    // Dropped when the page is gone or a newer refresh started.
    if (!self || generation != generation_)
        co_return;
    // An empty answer still gives one card, the private space, so there is something to enter.
    targets_ =
        targets.isEmpty() ? QList<WorkspaceTarget>{WorkspaceTarget::privateSpace()} : targets;
    loading_ = false;
    renderList();
    Q_EMIT loaded();
}

// The card starts as a child of body_, but the column's layout in renderList() takes it over as a
// child of the column. That is why deleting the column on the next rebuild deletes the cards too.
TarvoHairlineCard* WorkspacePickerPage::spaceCard(const WorkspaceTarget& target, bool current) {
    const TarvoPalette& palette = tarvoPalette(daypart_);
    const bool isPrivate = target.kind == WorkspaceKind::Private;
    auto* card = new TarvoHairlineCard(daypart_, body_);
    card->setObjectName(QStringLiteral("tarvo.picker.space.") + target.id);
    // The private card is marked selected even while another space is current; the state label
    // further down goes by current alone.
    card->setSelected(current || isPrivate);
    card->setFocusPolicy(Qt::StrongFocus);
    card->setToolTip(target.origin());
    card->setAccessibleName(target.name);
    auto* tile = new QLabel(card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(tarvoIcon(isPrivate ? TarvoIconKind::lock : TarvoIconKind::workspaces,
                              color(palette.accent), 22)
                        .pixmap(22, 22));
    // The alpha has to be in the colour's name for the 14 % tint to show; the default format of
    // name() leaves it out.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                            .arg(withOpacity(palette.accent, 0.14).name(QColor::HexArgb)));
    card->row()->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(target.name, card);
    setTextRole(name, TarvoTextRole::titleMedium);
    auto* subtitle = new QLabel(target.subtitle.value_or(target.host), card);
    setTextRole(subtitle, TarvoTextRole::bodySmall);
    texts->addWidget(name);
    texts->addWidget(subtitle);
    card->row()->addLayout(texts, 1);
    auto* label = new QLabel(current ? tr("Current") : tr("Enter"), card);
    label->setObjectName(QStringLiteral("state"));
    setTextRole(label, TarvoTextRole::labelLarge);
    card->row()->addWidget(label);
    // The target is captured by value, because the next refresh replaces targets_ and a reference
    // into it would dangle.
    connect(card, &TarvoHairlineCard::clicked, this, [this, target] {
        if (config_.onSelect)
            config_.onSelect(target);
    });
    return card;
}

void WorkspacePickerPage::renderList() {
    // takeAt() hands over the layout item, which does not own its widget, so both have to be
    // freed. The widget goes later, which lets a handler still running in it finish; a stretch has
    // no widget.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const TarvoPalette& palette = tarvoPalette(daypart_);
    if (loading_) {
        auto* spinner = new QProgressBar(body_);
        spinner->setObjectName(QStringLiteral("tarvo.picker.loading"));
        // An empty range makes the bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setProperty("tarvoBusy", true);
        spinner->setTextVisible(false);
        spinner->setFixedSize(160, 4);
        spinner->setStyleSheet(
            QStringLiteral("QProgressBar { background: %1; border: none; "
                           "border-radius: 2px; } QProgressBar::chunk { "
                           "background: %2; border-radius: 2px; }")
                .arg(color(palette.hairline).name(), color(palette.accent).name()));
        bodyLayout_->addStretch(1);
        bodyLayout_->addWidget(spinner, 0, Qt::AlignCenter);
        bodyLayout_->addStretch(1);
        return;
    }
    auto* column = new QWidget(body_);
    column->setMaximumWidth(640);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(
        sectionHeading(tr("Where do you want to go?"), column, TarvoTextRole::headlineSmall));
    const QString email = config_.email.value_or(QString()).trimmed();
    auto* intro =
        new QLabel(email.isEmpty() ? tr("Private is always yours; product workspaces are org "
                                        "memberships.")
                                   : email + tr(" — Private is always yours; product workspaces "
                                                "are memberships you enter on purpose."),
                   column);
    intro->setObjectName(QStringLiteral("tarvo.picker.intro"));
    intro->setWordWrap(true);
    setTextRole(intro, TarvoTextRole::bodyMedium);
    columnLayout->addWidget(intro);
    columnLayout->addSpacing(6);
    QWidget* first = nullptr;
    for (const WorkspaceTarget& target : targets_) {
        // Without a selectedId no card is the current one and each says "Enter".
        auto* card = spaceCard(target, config_.selectedId && *config_.selectedId == target.id);
        columnLayout->addWidget(card);
        if (!first)
            first = card;
    }
    columnLayout->addSpacing(8);
    columnLayout->addWidget(new TarvoDaypartControl(daypart_, column), 0, Qt::AlignLeft);
    auto* platform = new QLabel(tr("Platform ") + TarvoConfig::baseUrl(), column);
    platform->setObjectName(QStringLiteral("tarvo.picker.platform"));
    setTextRole(platform, TarvoTextRole::bodySmall);
    columnLayout->addWidget(platform);
    bodyLayout_->addWidget(column, 0, Qt::AlignHCenter);
    bodyLayout_->addStretch(1);
    // Focus moves only on a page that is on screen. The rebuild has removed the card that may have
    // held it, so the keyboard starts again at the first one.
    if (first && isVisible())
        first->setFocus(Qt::OtherFocusReason);
}

} // namespace tarvo
