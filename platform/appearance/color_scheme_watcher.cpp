#include "platform/appearance/color_scheme_watcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarvo::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

} // namespace

ColorScheme colorSchemeFromPortal(const QVariant& value) {
    QVariant inner = value;
    // Read() answers a variant inside a variant; a signal carries one. Bounded: a value is no
    // deeper than that, and a peer must not make us loop.
    for (int depth = 0; depth < 3 && inner.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        inner = inner.value<QDBusVariant>().variant();
    if (inner.metaType() != QMetaType::fromType<uint>() &&
        inner.metaType() != QMetaType::fromType<int>())
        return ColorScheme::noPreference;
    switch (inner.toUInt()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return ColorScheme::noPreference;
    }
}

ColorSchemeWatcher::ColorSchemeWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {}

void ColorSchemeWatcher::start() {
    if (!bus_.isConnected()) {
        set(ColorScheme::noPreference);
        return;
    }
    // The slot's variant argument must be a known type before the connection is made: unknown,
    // QtDBus refuses the connection and later changes of the desktop would never arrive.
    qRegisterMetaType<QDBusVariant>();
    // Only the portal's own name: another peer's signal of the same name changes nothing.
    if (!bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qWarning("tarvo: the desktop's colour scheme changes cannot be followed: %s",
                 qPrintable(bus_.lastError().message()));
    QDBusMessage request =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    request << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                if (changedMeanwhile_)
                    return;
                const bool read =
                    reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
                set(read ? colorSchemeFromPortal(reply.arguments().constFirst())
                         : ColorScheme::noPreference);
            });
}

void ColorSchemeWatcher::onSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
    if (group != kGroup || key != kKey)
        return;
    changedMeanwhile_ = true;
    set(colorSchemeFromPortal(value.variant()));
}

void ColorSchemeWatcher::set(ColorScheme scheme) {
    if (answered_ && scheme == scheme_)
        return;
    answered_ = true;
    scheme_ = scheme;
    Q_EMIT changed(scheme);
}

} // namespace tarvo::platform
