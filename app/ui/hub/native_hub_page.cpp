/*
 * Lays out the hub's cards in one scrolling column and connects them to the bridge, clients and
 * callbacks handed over in the config. Presses on the Hermes and share cards run coroutines of the
 * page, while the iMessage, media and notifications cards do their own work and report through a
 * shared status lambda. Both routes end in setStatus(). The first time the page is shown, it
 * probes iMessage and, if asked, scrolls to the Hermes card.
 */
#include "native_hub_page.h"

#include "base/clock.h"
#include "config/tarvo_config.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/hub/hermes_card.h"
#include "ui/hub/hub_cards.h"
#include "ui/hub/hub_info_cards.h"
#include "ui/hub/imessage_card.h"
#include "ui/hub/imessage_hub_card.h"
#include "ui/hub/media_card.h"
#include "ui/hub/notifications_card.h"
#include "ui/outside_text.h"
#include "ui/transparent_scroll_area.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Texts used inside coroutines live here: GCC 12 mishandles string literals in their frames.
const QString kOrchestrate = QStringLiteral("orchestrate");
const QString kBrief = QStringLiteral("brief");
const QString kCliQuery = QStringLiteral("cli-query");
const QString kGeneral = QStringLiteral("general");
const QString kCriteria = QStringLiteral("Short status summary posted back to TARVO");

// The surface name goes into the text as it is, so "cli-query" gives "Opened from TARVO Native Hub
// (cli-query). …".
QString hermesPrompt(const QString& surface) {
    return QStringLiteral("Opened from TARVO Native Hub (") + surface +
           QStringLiteral("). Coordinate with fleet @hermes; use tarvo-workspace skill. Return via "
                          "tarvo://hermes/return?channel=general when done.");
}

// Names a tenant only when the organisation label occurs in the host part of the base address.
// With the label "acme", a host beginning with "acme." matches, while "acme" in the path alone
// gives no tenant.
std::optional<QString> tenantOf(const QString& baseUrl) {
    const QString label = TarvoConfig::defaultOrgLabel();
    if (QUrl(baseUrl).host().contains(label))
        return label;
    return std::nullopt;
}

QString shareLine(const QString& outcome) {
    return QCoreApplication::translate("tarvo::NativeHubPage", "Share: ") + outcome;
}

} // namespace

// The parameter is moved into config_ first, so the status copy and the whole body must read
// config_ rather than `config`. This relies on config_ being declared before hermesStatus_.
NativeHubPage::NativeHubPage(NativeHubConfig config, DaypartController* daypart,
                             std::function<void()> onBack, QWidget* parent)
    : SubPage(QCoreApplication::translate("tarvo::NativeHubPage", "Native integrations"), daypart,
              std::move(onBack), parent)
    , config_(std::move(config))
    , hermesStatus_(config_.hermesStatus) {
    setObjectName(QStringLiteral("tarvo.hub.page"));
    const NativeCapabilities& caps = config_.capabilities;
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    scroll_ = transparentScrollArea();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(48, 28, 48, 32);
    layout->setSpacing(14);
    // The label behind setStatus() is created further down, so a card may call this only after
    // construction, not from its own constructor.
    const auto status = [this](const QString& text) { setStatus(text); };

    layout->addWidget(
        hubLabel(QCoreApplication::translate("tarvo::NativeHubPage", "Deep OS integration"),
                 TarvoTextRole::headlineSmall, body, QStringLiteral("tarvo.hub.heading")));
    layout->addWidget(hubLabel(
        QCoreApplication::translate("tarvo::NativeHubPage", "Sharing, ") + healthWord(caps) +
            QCoreApplication::translate(
                "tarvo::NativeHubPage",
                ", notifications, Hermes Desktop, optional iMessage / SMS hosts, media "
                "device discovery, deep links — computer integration the browser "
                "install cannot match."),
        TarvoTextRole::bodyLarge, body, QStringLiteral("tarvo.hub.intro")));
    layout->addWidget(developerCard(daypart, config_.store, config_.onDeveloperModeChanged, body));
    layout->addWidget(morvenaCard(daypart, config_.openUrl, status, body));
    layout->addWidget(catalogCard(daypart, config_.openUrl, body));
    imessage_ = new IMessageHubCard(daypart, config_.messenger, status, config_.copyText,
                                    config_.chooseMessagesDatabase, body);
    layout->addWidget(imessage_->card());
    media_ = new MediaCard(daypart, config_.messenger, status, body);
    layout->addWidget(media_->card());
    // This card takes its place in the column now and stays hidden until a scan finds devices, so
    // it later appears right below the card that started the scan.
    layout->addWidget(media_->discoveredCard());

    HermesCard::Actions hermes;
    hermes.probe = [this] { probeHermes(); };
    hermes.launch = [this](const QString& surface) { launchHermes(surface); };
    hermesCard_ = new HermesCard(daypart, std::move(hermes), body);
    // Shows what the config already knew, possibly nothing, until a probe brings a newer answer.
    hermesCard_->show(hermesStatus_);
    layout->addWidget(hermesCard_);

    layout->addWidget(deviceCard(daypart, caps, body));
    layout->addWidget(shareCard(
        daypart, [this] { share(); }, body));
    layout->addWidget(healthCard(daypart, caps, body));
    // No member keeps this object; its parent `body` owns it and deletes it with the column.
    layout->addWidget(
        (new NotificationsCard(daypart, config_.enableNotifications, status, body))->card());
    layout->addWidget(deepLinksCard(daypart, config_.channelRoute, body));
    layout->addWidget(standardsCard(daypart, body));

    status_ =
        hubLabel(QString(), TarvoTextRole::bodyMedium, body, QStringLiteral("tarvo.hub.status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setStyleSheet(QStringLiteral("QLabel { color: ") +
                           cssColor(color(tarvoPalette(daypart).accent)) + QStringLiteral("; }"));
    // A hidden label takes no room in the layout, so there is no gap before the first outcome
    // arrives.
    status_->hide();
    layout->addWidget(status_);

    auto* docs = new QPushButton(
        tarvoIcon(TarvoIconKind::workspaces, color(tarvoPalette(daypart).accent)),
        QCoreApplication::translate("tarvo::NativeHubPage", "Native integrations docs"), body);
    docs->setObjectName(QStringLiteral("tarvo.hub.docs"));
    setButtonKind(docs, TarvoButtonKind::text);
    connect(docs, &QPushButton::clicked, this, [this] { copyDocs(); });
    layout->addWidget(docs, 0, Qt::AlignLeft);
    // Takes up spare height on a tall window, so the cards stay packed at the top.
    layout->addStretch(1);

    scroll_->setWidget(body);
    atmosphere->setChild(scroll_);
    pageLayout()->addWidget(atmosphere, 1);
}

NativeHubPage::~NativeHubPage() = default;

// isVisible() is also false while the page itself is off screen, so a label that has text counts
// as well.
QString NativeHubPage::statusText() const {
    return status_->isVisible() || !status_->text().isEmpty() ? status_->text() : QString();
}

// Outcomes can carry text from the host or the bridge, so they pass through
// withoutDirectionControls() before display. An empty text clears the line and hides it.
void NativeHubPage::setStatus(const QString& text) {
    status_->setText(withoutDirectionControls(text));
    status_->setVisible(!text.isEmpty());
}

void NativeHubPage::showEvent(QShowEvent* event) {
    SubPage::showEvent(event);
    // exchange() returns the old value: false on the first show, true on later ones, which
    // therefore stop here.
    if (std::exchange(shownOnce_, true))
        return;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        // The task is not awaited: it runs on by itself, and the scrolling below does not wait for
        // the host's answer.
        probeIMessage();
        if (config_.focusHermes)
            scrollToHermes();
    });
}

void NativeHubPage::scrollToHermes() {
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int cardTop = hermesCard_->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    // Leaves a tenth of the viewport free above the card, within the range of the bar. A card at
    // 900 in a viewport 600 high aims for 840, but a bar that ends at 700 stops there. The
    // positions need a finished layout, which is why this runs after the page is shown.
    const int target =
        std::clamp(cardTop - scroll_->viewport()->height() / 10, bar->minimum(), bar->maximum());
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(280);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // With no start value set, the animation begins wherever the bar stands now.
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    hermesCard_->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> NativeHubPage::probeIMessage() {
    return imessage_->probe();
}

QCoro::Task<> NativeHubPage::discoverMedia() {
    return media_->discover();
}

QCoro::Task<> NativeHubPage::probeHermes() {
    if (!config_.hermes)
        co_return;
    // The page can be closed while the bridge is working; without this check, the code after the
    // wait would write to a deleted page.
    const QPointer<NativeHubPage> self(this);
    const HermesBridgeStatus status = co_await config_.hermes->probe();
    if (!self)
        co_return;
    hermesStatus_ = status;
    if (config_.onHermesStatus)
        config_.onHermesStatus(status);
    hermesCard_->show(status);
    setStatus(status.summary());
}

// The surface is taken by value so that the coroutine owns its copy, whatever becomes of the
// caller's string.
QCoro::Task<> NativeHubPage::launchHermes(QString surface) {
    if (!config_.hermes)
        co_return;
    const QPointer<NativeHubPage> self(this);
    HermesBridge::WorkspaceHandoff extra;
    extra.channel = kGeneral;
    extra.successCriteria = kCriteria;
    extra.surface = surface;
    const QString baseUrl = TarvoConfig::baseUrl();
    extra.tenant = tenantOf(baseUrl);
    // Gives the reference below something to refer to when the config has no clock; as a local of
    // the coroutine, it survives the wait.
    const Clock fallback;
    const Clock& clock = config_.clock ? *config_.clock : fallback;
    // The "cli-query" surface asks for a "brief"; every other surface asks to "orchestrate".
    const HermesHandoffV1 handoff = HermesBridge::handoffForWorkspace(
        surface == kCliQuery ? kBrief : kOrchestrate, hermesPrompt(surface), baseUrl, extra, clock);
    const HermesLaunchResult result = co_await config_.hermes->openWithHandoff(handoff);
    if (!self)
        co_return;
    setStatus(result.message);
}

QCoro::Task<> NativeHubPage::share() {
    if (!config_.shareWorkspace)
        co_return;
    const QPointer<NativeHubPage> self(this);
    const QString outcome = co_await config_.shareWorkspace();
    if (!self)
        co_return;
    setStatus(shareLine(outcome));
}

void NativeHubPage::copyDocs() {
    if (config_.copyText)
        config_.copyText(TarvoConfig::nativeDocsUrl());
    setStatus(tr("Docs path copied"));
}

} // namespace tarvo
