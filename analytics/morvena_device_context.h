#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

namespace tarvo {

// The app's window as the system draws it: physical pixels and their ratio to logical ones.
struct MorvenaViewport {
    double physicalWidth = 0;
    double physicalHeight = 0;
    double devicePixelRatio = 1;
};

// Where the client reads the main window's size and learns of its changes. The app gives one.
class MorvenaWindowMetrics : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // None while there is no window.
    virtual std::optional<MorvenaViewport> viewport() const = 0;

Q_SIGNALS:
    void changed();
};

// The window's shape, attached to "device_context_detected" events.
struct MorvenaDeviceContext {
    QString orientation; // "landscape" or "portrait"
    double width = 0;    // logical
    double height = 0;
    double devicePixelRatio = 1;
    QString platform = QStringLiteral("linux");
    QString deviceClass; // "desktop" or "foldable"

    // No window gives 0 by 0 at ratio 1.
    static MorvenaDeviceContext capture(const std::optional<MorvenaViewport>& viewport);
    QJsonObject toProperties() const;
    bool sameViewportAs(const MorvenaDeviceContext& other) const;
};

} // namespace tarvo
