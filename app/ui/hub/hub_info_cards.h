#pragma once

#include "native/native_capabilities.h"

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace tarvo {

class DaypartController;
namespace platform {
class PreferenceStore;
}

// The hub's cards that show what there is or run one action: each builds itself under `parent`.
// `status` puts a line in the hub's status line.
using HubStatus = std::function<void(const QString& text)>;
using HubOpenUrl = std::function<bool(const QUrl& url)>;

// The developer-mode switch; `onChanged` after the user flipped it.
QWidget* developerCard(DaypartController* daypart, platform::PreferenceStore* store,
                       std::function<void()> onChanged, QWidget* parent);
QWidget* morvenaCard(DaypartController* daypart, HubOpenUrl openUrl, HubStatus status,
                     QWidget* parent);
QWidget* catalogCard(DaypartController* daypart, HubOpenUrl openUrl, QWidget* parent);
// The share card; its button runs `onShare`.
QWidget* shareCard(DaypartController* daypart, std::function<void()> onShare, QWidget* parent);
// The device card's lines: model, system and session, version.
QStringList deviceLines(const NativeCapabilities& caps);
QWidget* deviceCard(DaypartController* daypart, const NativeCapabilities& caps, QWidget* parent);
QWidget* healthCard(DaypartController* daypart, const NativeCapabilities& caps, QWidget* parent);
QWidget* deepLinksCard(DaypartController* daypart, const QString& channelRoute, QWidget* parent);
QWidget* standardsCard(DaypartController* daypart, QWidget* parent);
// "Health" in the intro: the platform's own name for its health store.
QString healthWord(const NativeCapabilities& caps);

} // namespace tarvo
