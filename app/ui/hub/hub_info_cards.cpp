/*
 * Builds the hub's information cards: free functions turn a NativeCapabilities record, a route or
 * a callback into a card widget under the given parent. Cards with a button to press go through
 * actionCard(), cards with lines to read through capabilityCard(), and developerCard() puts a tile
 * into a bare hubCardFrame(). No state is kept here: what a button needs later is held by the
 * handler connected to it, with the card as the connection's context, so the handler goes when the
 * card goes. Capabilities are read while a card is built, so a changed value needs a new card.
 */
#include "hub_info_cards.h"

#include "config/tarvo_config.h"
#include "ui/hub/hub_cards.h"
#include "ui/settings/developer_mode_tile.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace tarvo {

namespace {

// HealthKit is tested first and wins if both flags are set; with neither, the title is the general
// "Health APIs".
QString healthTitle(const NativeCapabilities& caps) {
    // The translation context is spelled out because a free function has no tr() of its own.
    // Changing the context or the source text loses the translation stored under it.
    if (caps.healthKit)
        return QCoreApplication::translate("tarvo::HubInfoCards", "Apple HealthKit");
    return caps.healthConnect
               ? QCoreApplication::translate("tarvo::HubInfoCards", "Google Health Connect")
               : QCoreApplication::translate("tarvo::HubInfoCards", "Health APIs");
}

} // namespace

// Tests the flags in the same order as healthTitle(), but gives shorter words: with just
// healthConnect set this is "Health Connect" where the card's title reads "Google Health Connect".
QString healthWord(const NativeCapabilities& caps) {
    if (caps.healthKit)
        return QCoreApplication::translate("tarvo::HubInfoCards", "Apple HealthKit");
    return caps.healthConnect ? QCoreApplication::translate("tarvo::HubInfoCards", "Health Connect")
                              : QCoreApplication::translate("tarvo::HubInfoCards", "Health");
}

QWidget* developerCard(DaypartController* daypart, platform::PreferenceStore* store,
                       std::function<void()> onChanged, QWidget* parent) {
    // The one switch between production and the local stack, on every machine.
    QWidget* frame = hubCardFrame(daypart, QStringLiteral("tarvo.hub.developer"), parent);
    // Relies on hubCardFrame() having set a layout on the frame. The tile's bool is dropped here,
    // so `onChanged` has to find out the new mode for itself; it may be empty.
    frame->layout()->addWidget(new DeveloperModeTile(
        daypart, store,
        [onChanged = std::move(onChanged)](bool) {
            if (onChanged)
                onChanged();
        },
        frame));
    return frame;
}

QWidget* morvenaCard(DaypartController* daypart, HubOpenUrl openUrl, HubStatus status,
                     QWidget* parent) {
    ActionCard morvena = actionCard(
        daypart, QStringLiteral("tarvo.hub.morvena"), TarvoIconKind::globe,
        QCoreApplication::translate("tarvo::HubInfoCards", "Morvena Extensions"),
        QCoreApplication::translate(
            "tarvo::HubInfoCards",
            "Remote marketing and product payloads arrive through the analytics "
            "service's page snippet and app SDK, without an app-store release for each "
            "campaign."),
        QCoreApplication::translate("tarvo::HubInfoCards", "Open settings"), true, parent);
    // The badge is the optional part of an action card, so it is filled and shown explicitly.
    morvena.badge->setText(QStringLiteral("site_id=tarvo"));
    morvena.badge->show();
    // Both callbacks are moved into the handler and live as long as the connection. `status` is
    // called on either path and must hold a function; an empty `openUrl` counts as a failure to
    // open.
    QObject::connect(
        morvena.button, &QPushButton::clicked, morvena.card,
        [openUrl = std::move(openUrl), status = std::move(status)] {
            // Asked for at each press, and kept in a variable because the failure text ends with
            // the same address.
            const QString url = TarvoConfig::morvenaSettingsUrl();
            if (openUrl && openUrl(QUrl(url)))
                status(QCoreApplication::translate("tarvo::HubInfoCards",
                                                   "Opened Morvena Extensions settings"));
            else
                status(QCoreApplication::translate("tarvo::HubInfoCards", "Could not open ") + url);
        });
    return morvena.card;
}

QWidget* catalogCard(DaypartController* daypart, HubOpenUrl openUrl, QWidget* parent) {
    ActionCard catalog = actionCard(
        daypart, QStringLiteral("tarvo.hub.catalog"), TarvoIconKind::workspaces,
        QCoreApplication::translate("tarvo::HubInfoCards", "Morvena admin catalog"),
        QCoreApplication::translate("tarvo::HubInfoCards",
                                    "Create or enable extension payloads for partner sites."),
        QCoreApplication::translate("tarvo::HubInfoCards", "Open catalog"), true, parent);
    // There is no status callback on this card: a press with an empty `openUrl` does nothing, and
    // the result of opening is not reported.
    QObject::connect(catalog.button, &QPushButton::clicked, catalog.card,
                     [openUrl = std::move(openUrl)] {
                         if (openUrl)
                             openUrl(QUrl(TarvoConfig::analyticsCatalogUrl()));
                     });
    return catalog.card;
}

// Gives three lines. With model "unknown", appVersion "1.2.0", buildNumber "45" and appleSilicon
// set, the first is "Linux · model not reported by the firmware" and the last "v1.2.0+45 · ARM".
QStringList deviceLines(const NativeCapabilities& caps) {
    // Firmware that names no model leaves the "unknown" the push registration reports.
    const QString model = caps.deviceModel == QLatin1String("unknown")
                              ? QObject::tr("model not reported by the firmware")
                              : caps.deviceModel;
    // The comparison is exact, so an empty or differently spelled session type falls through to
    // "no graphical session".
    const QString session =
        caps.sessionType == QLatin1String("wayland") ? QObject::tr("Wayland session")
        : caps.sessionType == QLatin1String("x11")   ? QObject::tr("X11 session")
                                                     : QObject::tr("no graphical session");
    return {QObject::tr("Linux · %1").arg(model), caps.osVersion + QStringLiteral(" · ") + session,
            QStringLiteral("v") + caps.appVersion + u'+' + caps.buildNumber +
                (caps.appleSilicon ? QObject::tr(" · ARM") : QString())};
}

// Hands out the widget and drops the card's `lines` layout, so the text cannot be refreshed
// through setCapabilityLines() later.
QWidget* deviceCard(DaypartController* daypart, const NativeCapabilities& caps, QWidget* parent) {
    return capabilityCard(daypart, QStringLiteral("tarvo.hub.device"), TarvoIconKind::building,
                          QObject::tr("Device"), deviceLines(caps), parent)
        .card;
}

QWidget* healthCard(DaypartController* daypart, const NativeCapabilities& caps, QWidget* parent) {
    const QString body = QObject::tr("Steps, heart rate, sleep, workouts — user-gated for "
                                     "presence sentience and wellness agents. No "
                                     "clinical claims.");
    // One flag is enough for the card with a button, which is created as not available. With both
    // false, healthTitle() gives "Health APIs" and the text card gets two lines: the body and the
    // reason.
    if (caps.healthKit || caps.healthConnect) {
        return actionCard(daypart, QStringLiteral("tarvo.hub.health"), TarvoIconKind::flask,
                          healthTitle(caps), body, QObject::tr("Connect health"), false, parent)
            .card;
    }
    // No button that can never be pressed: the desktop has no health store to connect to.
    return capabilityCard(daypart, QStringLiteral("tarvo.hub.health"), TarvoIconKind::flask,
                          healthTitle(caps),
                          {body, QObject::tr("Not available on this computer: the desktop has no "
                                             "health store to connect to.")},
                          parent)
        .card;
}

// Display text that registers no scheme or host. "{id}" and the bars in "open|return|status"
// appear literally, and `channelRoute` is appended as it was passed in.
QWidget* deepLinksCard(DaypartController* daypart, const QString& channelRoute, QWidget* parent) {
    return capabilityCard(daypart, QStringLiteral("tarvo.hub.deep_links"),
                          TarvoIconKind::chevronRight,
                          QCoreApplication::translate("tarvo::HubInfoCards", "Deep links"),
                          {QCoreApplication::translate("tarvo::HubInfoCards",
                                                       "Custom scheme: tarvo://channel/{id}"),
                           QCoreApplication::translate("tarvo::HubInfoCards",
                                                       "Hermes: tarvo://hermes/open|return|status"),
                           QCoreApplication::translate("tarvo::HubInfoCards",
                                                       "Universal / App Links: workspace hosts"),
                           QCoreApplication::translate("tarvo::HubInfoCards", "Route helper: ") +
                               channelRoute},
                          parent)
        .card;
}

// The lines are fixed text: nothing is probed, so they must be edited by hand when the behaviour
// they describe changes.
QWidget* standardsCard(DaypartController* daypart, QWidget* parent) {
    return capabilityCard(
               daypart, QStringLiteral("tarvo.hub.standards"), TarvoIconKind::check,
               QCoreApplication::translate("tarvo::HubInfoCards", "Platform standards"),
               {QObject::tr("Desktop entry and hicolor icons, from 16 to 512 px"),
                QCoreApplication::translate("tarvo::HubInfoCards",
                                            "Privacy usage strings (Health, Notifications)"),
                QObject::tr("Follows the desktop's light or dark preference"),
                QCoreApplication::translate("tarvo::HubInfoCards",
                                            "App Links / associated domains (configure in store)")},
               parent)
        .card;
}

QWidget* shareCard(DaypartController* daypart, std::function<void()> onShare, QWidget* parent) {
    ActionCard share = actionCard(
        daypart, QStringLiteral("tarvo.hub.share"), TarvoIconKind::swap,
        QCoreApplication::translate("tarvo::HubInfoCards", "System share"),
        QObject::tr("The share dialog (copy link, e-mail) for invites, channel links, and agent "
                    "transcripts"),
        QCoreApplication::translate("tarvo::HubInfoCards", "Share workspace"), true, parent);
    // `onShare` is connected directly, without a test for an empty function as in developerCard(),
    // so the caller must pass a real one. The signal's bool is dropped because `onShare` takes no
    // argument.
    QObject::connect(share.button, &QPushButton::clicked, share.card, std::move(onShare));
    return share.card;
}

} // namespace tarvo
