/*
 * Builds a page from a snapshot of its configuration: a line about the machine, a card that opens
 * Hermes, and the developer-mode tile. The constructor reads the capabilities and the Hermes
 * status once, so later changes to them do not reach the labels. The two callbacks are moved into
 * the handlers that use them. What remains for later is focusHermes_, which showEvent() uses to
 * put the focus on the card.
 */
#include "native_tools_page.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_hairline_card.h"
#include "theme/tarvo_text_style.h"
#include "ui/settings/developer_mode_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

NativeToolsPage::NativeToolsPage(Config config, platform::PreferenceStore* store,
                                 DaypartController* daypart, std::function<void()> onBack,
                                 QWidget* parent)
    : SubPage(QStringLiteral("Advanced · native tools"), daypart, std::move(onBack), parent)
    , focusHermes_(config.focusHermes) {
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(48, 32, 48, 32);
    bodyLayout->setSpacing(14);
    // Tests whether the optional holds a value; without one the line is left out. Version 1.4.0
    // with build 52 ends the text as "v1.4.0+52".
    if (const auto& caps = config.capabilities) {
        auto* machine = new QLabel(caps->deviceModel + QStringLiteral(" · ") + caps->osVersion +
                                       QStringLiteral(" · v") + caps->appVersion +
                                       QStringLiteral("+") + caps->buildNumber,
                                   body);
        machine->setWordWrap(true);
        setTextRole(machine, TarvoTextRole::bodyMedium);
        bodyLayout->addWidget(machine);
    }

    hermesCard_ = new TarvoHairlineCard(daypart, body);
    hermesCard_->setObjectName(QStringLiteral("tarvo.hub.hermes"));
    hermesCard_->setAccessibleName(QStringLiteral("Hermes Desktop"));
    hermesCard_->setSelected(config.focusHermes);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Hermes Desktop"), hermesCard_);
    setTextRole(title, TarvoTextRole::titleMedium);
    texts->addWidget(title);
    // No status yet is not an error: the card then says that it is still looking, and can be
    // clicked all the same.
    auto* summary = new QLabel(config.hermesStatus ? config.hermesStatus->summary()
                                                   : QStringLiteral("Looking for Hermes…"),
                               hermesCard_);
    summary->setWordWrap(true);
    setTextRole(summary, TarvoTextRole::bodySmall);
    texts->addWidget(summary);
    hermesCard_->row()->addLayout(texts, 1);
    // The callback is moved out of config here, so config.onOpenHermes must not be used after this
    // point.
    connect(hermesCard_, &TarvoHairlineCard::clicked, this,
            [open = std::move(config.onOpenHermes)] {
                if (open)
                    open();
            });
    bodyLayout->addWidget(hermesCard_);

    bodyLayout->addWidget(new DeveloperModeTile(
        daypart, store,
        [changed = std::move(config.onDeveloperModeChanged)](bool) {
            if (changed)
                changed();
        },
        body));
    bodyLayout->addStretch(1);
    atmosphere->setChild(body);
    pageLayout()->addWidget(atmosphere, 1);
}

void NativeToolsPage::showEvent(QShowEvent* event) {
    SubPage::showEvent(event);
    // After the navigator has given the page its own focus.
    if (focusHermes_) {
        // A delay of zero runs this on a later turn of the event loop, after the current show
        // handling. The card is the timer's context object, so the call is dropped if the card is
        // destroyed first. focusHermes_ is not cleared, so each show of the page focuses the card
        // again.
        QTimer::singleShot(0, hermesCard_,
                           [card = hermesCard_] { card->setFocus(Qt::OtherFocusReason); });
    }
}

} // namespace tarvo
