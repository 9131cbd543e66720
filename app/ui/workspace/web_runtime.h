#pragma once

#include "ui/workspace/web_view.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tarvo {

// What the web engine library gives the app: the shell's views on the app's browsing profile and
// the notifications its pages raise. The library makes one for the process.
class WebRuntime {
public:
    virtual ~WebRuntime() = default;

    // Starts the engine on the app's profile for the current mode, ahead of the first view, so
    // that its start-up runs beside other work.
    virtual void warmUp() = 0;
    // A view on the app's profile for the current mode; its widget is a child of `parent`.
    virtual std::unique_ptr<WebView> createView(QWidget* parent) = 0;

    // Shows a page's notification as the alert `id`, whose click hands `payload` back; without
    // one, page notifications are closed at once.
    using AlertPresenter = std::function<void(const QString& title, const QString& body, int id,
                                              const QString& payload)>;
    virtual void setAlertPresenter(AlertPresenter presenter) = 0;
    // The alert carrying `payload` was clicked: false when it is no page notification's.
    virtual bool clickAlert(const QString& payload) = 0;

    // The spell check languages the user chose; none when they never chose (the system
    // locale's then). Applies to open pages too.
    virtual void setSpellingChoice(std::optional<QStringList> chosen) = 0;
};

// The library's one C entry: the process's runtime.
using WebRuntimeEntry = WebRuntime* (*)();
inline constexpr char webRuntimeEntrySymbol[] = "tarvo_web_runtime";
inline constexpr char webRuntimeLibraryName[] = "libtarvo_web.so";

} // namespace tarvo
