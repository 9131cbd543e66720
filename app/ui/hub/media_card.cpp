/*
 * Scans for media devices on a button press and shows the outcome in the first card's badge, in a
 * second card that lists devices, and through the status callback. discover() announces the scan,
 * waits for access, waits for the device list, then lets show() update the widgets and mediaLine()
 * word the result. The second card is built at once but stays hidden until a scan finds something.
 */
#include "media_card.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tarvo {

namespace {

// Used in coroutines: GCC 12 mishandles string literals in their frames.
QString kScanning() {
    return QCoreApplication::translate("tarvo::MediaCard",
                                       "Requesting mic access + scanning devices…");
}

QString mediaLine(const MediaDeviceInventory& inventory) {
    // An error replaces the whole line, so no summary or microphone is named next to it.
    if (inventory.error)
        return *inventory.error;
    QString line =
        QCoreApplication::translate("tarvo::MediaCard", "Huddle-ready: ") + inventory.summary();
    if (!inventory.microphones.isEmpty()) {
        // The first microphone stands in when none is flagged as default. With A and B where B is
        // flagged, the line ends in B; with no flag it ends in A.
        const TarvoMediaDevice* chosen = &inventory.microphones.first();
        for (const TarvoMediaDevice& mic : inventory.microphones) {
            if (mic.isDefault) {
                chosen = &mic;
                break;
            }
        }
        line += QCoreApplication::translate("tarvo::MediaCard", " · default mic: ") + chosen->label;
    }
    return line;
}

QStringList mediaLines(const MediaDeviceInventory& inventory) {
    QStringList lines;
    const auto add = [&lines](const QList<TarvoMediaDevice>& devices, int limit,
                              const QString& name) {
        // mid() tolerates lists shorter than the limit, so two speakers give two lines and six
        // give three, in inventory order.
        for (const TarvoMediaDevice& device : devices.mid(0, limit))
            lines << name + (device.isDefault ? QStringLiteral(" *") : QString()) +
                         QStringLiteral(": ") + device.label;
    };
    add(inventory.microphones, 4, QCoreApplication::translate("tarvo::MediaCard", "Mic"));
    add(inventory.speakers, 3, QCoreApplication::translate("tarvo::MediaCard", "Out"));
    add(inventory.cameras, 3, QCoreApplication::translate("tarvo::MediaCard", "Cam"));
    return lines;
}

} // namespace

MediaCard::MediaCard(DaypartController* daypart, engine::BinaryMessenger* messenger,
                     std::function<void(const QString&)> status, QWidget* parent)
    : QObject(parent)
    , media_(messenger)
    , status_(std::move(status)) {
    card_ = actionCard(
        daypart, QStringLiteral("tarvo.hub.media"), TarvoIconKind::conversation,
        QCoreApplication::translate("tarvo::MediaCard", "Audio huddles · device discovery"),
        tr("Scan PipeWire or PulseAudio and Video4Linux, through Qt Multimedia, for mics, "
           "speakers, and cameras. Native discovery is the prerequisite for reliable huddles "
           "(browser install cannot do this cleanly)."),
        QCoreApplication::translate("tarvo::MediaCard", "Discover devices"), true, parent);
    connect(card_.button, &QPushButton::clicked, this, [this] { discover(); });
    discovered_ = capabilityCard(
        daypart, QStringLiteral("tarvo.hub.discovered"), TarvoIconKind::check,
        QCoreApplication::translate("tarvo::MediaCard", "Discovered media"), {}, parent);
    discovered_.card->hide();
}

QCoro::Task<> MediaCard::discover() {
    // The card may be destroyed during either wait, so the pointer is tested after each one before
    // a member is touched.
    const QPointer<MediaCard> self(this);
    status_(kScanning());
    co_await media_.requestAccess();
    if (!self)
        co_return;
    const MediaDeviceInventory inventory = co_await media_.enumerate();
    if (!self)
        co_return;
    show(inventory);
    status_(mediaLine(inventory));
}

void MediaCard::show(const MediaDeviceInventory& inventory) {
    card_.badge->setText(inventory.summary());
    card_.badge->show();
    card_.button->setText(tr("Re-scan devices"));
    // A later scan that finds nothing hides the list again.
    discovered_.card->setVisible(!inventory.isEmpty());
    setCapabilityLines(discovered_, mediaLines(inventory));
}

} // namespace tarvo
