/*
 * Builds the list of settings sections, each an id, a translated title and a factory that creates
 * the widget when given a parent. The factories carry the pointers they need from the sources, and
 * the widgets reach the owners through small callbacks rather than knowing them. Callbacks that
 * stay with a notification widget hold the controller or the store through a QPointer and fall
 * back to an empty or negative answer once it is gone.
 */
#include "home/settings_sections.h"

#include "desktop/desktop_integration.h"
#include "home/home_controller.h"
#include "home/spelling_downloads_sections.h"
#include "native/notifications/alert_controls_binding.h"
#include "native/push/push_bootstrap.h"
#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"
#include "ui/settings/alert_controls_section.h"
#include "ui/settings/appearance_section.h"
#include "ui/settings/desktop_settings_section.h"
#include "ui/settings/notification_settings_section.h"
#include "ui/settings/push_distributor_section.h"
#include "ui/settings/site_permissions_section.h"
#include "ui/web/site_settings_store.h"
#include "ui/web/web_storage.h"

#include <QDBusConnection>
#include <QPointer>

namespace tarvo {

namespace {

// Gives the permission callback a task that is already finished with false, so both arms of its
// conditional have the same type.
QCoro::Task<bool> refused() {
    co_return false;
}

// The distributor's name lives only in the preference store under one key. An unset key and a
// destroyed store both read as an empty name, and a choice made after the store is gone is
// dropped.
QWidget* pushDistributorPart(platform::PreferenceStore* store, QWidget* parent) {
    PushDistributorSection::Actions actions;
    // Asked of the session bus at each call, so a distributor started later can appear without
    // rebuilding the section.
    actions.list = [] {
        return platform::UnifiedPushClient::runningDistributors(QDBusConnection::sessionBus());
    };
    actions.chosen = [store = QPointer(store)] {
        return store ? store->getString(PushBootstrap::distributorKey).value_or(QString())
                     : QString();
    };
    actions.choose = [store = QPointer(store)](const QString& name) {
        if (store)
            store->setString(PushBootstrap::distributorKey, name);
    };
    return new PushDistributorSection(std::move(actions), parent);
}

// Everything the section shows or changes goes through the config's callbacks, which must be
// complete before the config is moved into the widget.
QWidget* notificationSection(const SettingsSources& sources, QWidget* parent) {
    NotificationSettingsSection::Config config;
    const QPointer<HomeController> controller(sources.controller);
    config.state = [controller] {
        return controller ? controller->onboarding() : OnboardingState{};
    };
    // False tells the section that the change was not taken, which includes the case of a
    // controller that no longer exists.
    config.change = [controller](const OnboardingState::Changes& changes) {
        return controller && controller->changeOnboarding(changes);
    };
    // Not a coroutine itself: it only hands on a task made elsewhere, so no coroutine frame
    // depends on the lambda's captures staying alive.
    config.onRequestPermission = [controller]() -> QCoro::Task<bool> {
        return controller ? controller->requestNotificationPermission() : refused();
    };
    config.permissionProblem = [controller] {
        return controller ? controller->notificationProblem() : QString();
    };
    // Parts are factories too, called with the holder widget that becomes their parent. The order
    // of appending is the order in the list: alert controls first, then the push distributor.
    config.parts << [dnd = sources.doNotDisturb, store = sources.store](QWidget* holder) {
        return createAlertControls(dnd, store, holder);
    };
    config.parts <<
        [store = sources.store](QWidget* holder) { return pushDistributorPart(store, holder); };
    // The section is the receiver in the connection below, so Qt drops the connection when the
    // page is destroyed and no refresh reaches a dead widget.
    auto* section = new NotificationSettingsSection(std::move(config), parent);
    // What changed meanwhile (a link, a sign-in) shows on the page at once.
    if (controller)
        QObject::connect(controller, &HomeController::changed, section,
                         &NotificationSettingsSection::refresh);
    return section;
}

QWidget* sitePermissionsSection(DaypartController* daypart, QWidget* parent) {
    // The answers of the current mode's browsing profile, read without starting the engine.
    const QString path = WebStorage::siteSettingsPathIn(WebStorage::appDir());
    SitePermissionsSection::Actions actions;
    // The path is fixed when the section is built, while the store is constructed anew for each
    // load and each revoke. Neither callback therefore keeps a store object between calls.
    actions.load = [path] {
        QList<SitePermissionsSection::Answer> answers;
        for (const auto& kept : SiteSettingsStore(path).permissions())
            answers.append({kept.host, kept.feature, SiteSettingsStore::featureTitle(kept.feature),
                            kept.allowed});
        return answers;
    };
    actions.revoke = [path](const QString& host, const QString& feature) {
        SiteSettingsStore(path).forgetPermission(host, feature);
    };
    return new SitePermissionsSection(std::move(actions), daypart, parent);
}

} // namespace

// The sources are taken apart or copied into the factories, so the struct may go away after this
// call. The pointers in it are plain, though: their owners must still exist when a factory runs.
QList<SettingsPage::Section> settingsSections(const SettingsSources& sources) {
    QList<SettingsPage::Section> sections;
    sections << SettingsPage::Section{
        QStringLiteral("notifications"), QObject::tr("Notifications"),
        [sources](QWidget* parent) { return notificationSection(sources, parent); }};
    sections << SettingsPage::Section{QStringLiteral("appearance"), QObject::tr("Appearance"),
                                      [daypart = sources.daypart](QWidget* parent) -> QWidget* {
                                          return new AppearanceSection(daypart, parent);
                                      }};
    // Without a desktop integration the list has five sections instead of six, so callers should
    // find a section by its id and not by its position.
    if (sources.desktop) {
        sections << SettingsPage::Section{
            QStringLiteral("desktop"), QObject::tr("Desktop"),
            [settings = sources.desktop->settings()](QWidget* parent) -> QWidget* {
                return new DesktopSettingsSection(settings, parent);
            }};
    }
    sections << SettingsPage::Section{QStringLiteral("spelling"), QObject::tr("Spelling"),
                                      [store = sources.store](QWidget* parent) {
                                          return spellingSettingsSection(store, parent);
                                      }};
    sections << SettingsPage::Section{QStringLiteral("downloads"), QObject::tr("Downloads"),
                                      [store = sources.store](QWidget* parent) {
                                          return downloadsSettingsSection(store, parent);
                                      }};
    sections << SettingsPage::Section{QStringLiteral("sitePermissions"),
                                      QObject::tr("Site permissions"),
                                      [daypart = sources.daypart](QWidget* parent) {
                                          return sitePermissionsSection(daypart, parent);
                                      }};
    return sections;
}

} // namespace tarvo
