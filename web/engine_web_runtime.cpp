// libtarvo_web.so's entry: the web runtime on Qt WebEngine, loaded by the app when a page is
// first wanted.

#include "ui/workspace/web_runtime.h"
#include "web/web_notifications.h"
#include "web/web_profile.h"
#include "web/web_view_factory.h"

namespace tarvo {

namespace {

class EngineWebRuntime final : public WebRuntime {
public:
    void warmUp() override { WebProfile::app(); }

    std::unique_ptr<WebView> createView(QWidget* parent) override { return createWebView(parent); }

    void setAlertPresenter(AlertPresenter presenter) override {
        WebNotifications* notifications = WebNotifications::of(WebProfile::app());
        if (!presenter) {
            // An empty presenter goes on as an empty one. Wrapped in the lambda below it would
            // look set, and the first alert would call an empty function.
            notifications->setPresenter({});
            return;
        }
        notifications->setPresenter(
            [presenter = std::move(presenter)](const QString& title, const QString& body, int id) {
                presenter(title, body, id, WebNotifications::payloadFor(id));
            });
    }

    bool clickAlert(const QString& payload) override {
        const int id = WebNotifications::idFromPayload(payload);
        // An id of 0 stands for no alert: the click then counts as unhandled and the profile is
        // not asked for.
        return id && WebNotifications::of(WebProfile::app())->click(id);
    }

    void setSpellingChoice(std::optional<QStringList> chosen) override {
        WebProfile::setSpellingChoice(std::move(chosen));
    }
};

} // namespace

} // namespace tarvo

// C linkage keeps the exported name unmangled, so it can be looked up by this plain name. The
// runtime is built on the first call and belongs to the library: callers borrow the pointer and
// must not delete it.
extern "C" Q_DECL_EXPORT tarvo::WebRuntime* tarvo_web_runtime() {
    static tarvo::EngineWebRuntime runtime;
    return &runtime;
}
