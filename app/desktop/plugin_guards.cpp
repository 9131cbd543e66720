#include "plugin_guards.h"

#include <QMessageLogContext>
#include <array>
#include <atomic>

namespace tarvo {

namespace {

// The handler that was installed before ours; set once, read by every thread that logs.
std::atomic<QtMessageHandler> previousHandler{nullptr};

void forward(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (QtMessageHandler previous = previousHandler.load())
        previous(type, context, text);
}

void guardedHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (isWebKitGap(text, type)) {
        // Sent straight to the earlier handler: logging it through Qt again would meet this
        // filter a second time with a text that still matches.
        forward(QtInfoMsg, context, QStringLiteral("Ignored WebKit macOS gap: ") + text);
        return;
    }
    forward(type, context, text);
}

} // namespace

bool isWebKitGap(const QString& text, QtMsgType type) {
    // Only error reports; a fatal message is never swallowed, nor is a debug or info line.
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    static const std::array<QLatin1String, 3> phrases = {
        QLatin1String("opaque is not implemented on macOS"),
        QLatin1String("backgroundColor is not implemented on macOS"),
        QLatin1String("scrollView is not implemented on macOS"),
    };
    for (const QLatin1String& phrase : phrases) {
        if (text.contains(phrase))
            return true;
    }
    return false;
}

void installPluginGuards() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    previousHandler.store(qInstallMessageHandler(guardedHandler));
}

} // namespace tarvo
