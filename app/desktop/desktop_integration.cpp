/*
 * Connects the tray icon, the stored desktop choices and the login entry. Choices go from a setter
 * to the store or the entry file first and only then to the tray, while the getters read the store
 * or file again instead of a cached copy. Tray menu events come back through the callbacks set in
 * the constructor. Setting up is not enough for the tray to show anything: start() sends it the
 * count, the keep-in-tray choice and the do-not-disturb choice.
 */
#include "desktop_integration.h"

#include "native/notifications/do_not_disturb.h"
#include "native/tray_bridge.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QPointer>

namespace tarvo {

const QString DesktopIntegration::keepInTrayKey = QStringLiteral("tarvo.desktop.keepInTray");
const QString DesktopIntegration::startHiddenKey = QStringLiteral("tarvo.desktop.startHidden");

DesktopIntegration::DesktopIntegration(engine::BinaryMessenger* messenger,
                                       platform::PreferenceStore* store, AutostartEntry autostart,
                                       QString program, QObject* parent)
    : QObject(parent)
    , tray_(std::make_unique<TrayBridge>(messenger))
    , store_(store)
    , autostart_(std::move(autostart))
    , program_(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program)) {
    // onEscalations is looked up when the menu item is used, so the owner may set it after
    // construction.
    tray_->onEscalations = [this] {
        if (onEscalations)
            onEscalations();
    };
    tray_->onDoNotDisturb = [this](const QString& name) {
        const std::optional<DoNotDisturbChoice> choice = DoNotDisturb::choiceNamed(name);
        // A choice taken tells the tray through `changed`; otherwise the menu's check goes back.
        if (!doNotDisturb_ || !choice || !doNotDisturb_->set(*choice))
            sendDoNotDisturb();
    };
}

// Defined here, where TrayBridge is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::start() {
    tray_->setEscalationCount(count_);
    tray_->setKeepInTray(keepInTray());
    sendDoNotDisturb();
}

void DesktopIntegration::showDoNotDisturb(DoNotDisturb* doNotDisturb) {
    // Without this, an object replaced by another would go on triggering sends to the tray.
    if (doNotDisturb_)
        disconnect(doNotDisturb_, nullptr, this, nullptr);
    doNotDisturb_ = doNotDisturb;
    if (doNotDisturb_)
        connect(doNotDisturb_, &DoNotDisturb::changed, this, &DesktopIntegration::sendDoNotDisturb);
}

void DesktopIntegration::sendDoNotDisturb() {
    // The QPointer turns null when the object is destroyed, and the tray is then told Off.
    tray_->setDoNotDisturb(
        DoNotDisturb::nameOf(doNotDisturb_ ? doNotDisturb_->choice() : DoNotDisturbChoice::Off));
}

void DesktopIntegration::setEscalationCount(int count) {
    // Negative counts become 0 before the comparison, so -3 after 0 sends nothing to the tray.
    count = qMax(0, count);
    if (count == count_)
        return;
    count_ = count;
    tray_->setEscalationCount(count_);
}

bool DesktopIntegration::keepInTray() const {
    // No store, or a choice never stored, reads as false.
    return store_ && store_->getBool(keepInTrayKey).value_or(false);
}

bool DesktopIntegration::setKeepInTray(bool keep) {
    if (!store_ || !store_->setBool(keepInTrayKey, keep))
        return false;
    tray_->setKeepInTray(keep);
    return true;
}

bool DesktopIntegration::setOpenAtLogin(bool open) {
    // The hidden-start choice is written into the entry as an argument at this moment, which is
    // why setStartHidden has to rewrite an existing entry.
    if (autostart_.setEnabled(open, program_, loginArguments(startHidden())))
        return true;
    qWarning("DesktopIntegration: open at login: %s", qPrintable(autostart_.errorString()));
    return false;
}

bool DesktopIntegration::startHidden() const {
    return store_ && store_->getBool(startHiddenKey).value_or(false);
}

bool DesktopIntegration::setStartHidden(bool hidden) {
    if (!store_ || !store_->setBool(startHiddenKey, hidden))
        return false;
    // With no login entry the stored value is enough: setOpenAtLogin reads it when it writes one
    // later.
    if (!openAtLogin() || autostart_.setEnabled(true, program_, loginArguments(hidden)))
        return true;
    qWarning("DesktopIntegration: start hidden: %s", qPrintable(autostart_.errorString()));
    // The entry still starts as before: so does the stored choice.
    store_->setBool(startHiddenKey, !hidden);
    return false;
}

QStringList DesktopIntegration::loginArguments(bool hidden) const {
    return hidden ? QStringList{QStringLiteral("--background")} : QStringList();
}

std::optional<bool> DesktopIntegration::trayAvailable() const {
    return tray_->trayAvailable();
}

DesktopSettings DesktopIntegration::settings() {
    DesktopSettings settings;
    settings.keepInTray = keepInTray();
    settings.openAtLogin = openAtLogin();
    settings.startHidden = startHidden();
    settings.trayAvailable = trayAvailable();
    // The returned actions can outlive this object; the guarded pointer makes them return false
    // then instead of calling into freed memory. The values beside them are a snapshot taken now.
    const QPointer<DesktopIntegration> self(this);
    settings.setKeepInTray = [self](bool keep) { return self && self->setKeepInTray(keep); };
    settings.setOpenAtLogin = [self](bool open) { return self && self->setOpenAtLogin(open); };
    settings.setStartHidden = [self](bool hidden) { return self && self->setStartHidden(hidden); };
    return settings;
}

} // namespace tarvo
