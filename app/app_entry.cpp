// App's one exported entry: the engine calls it once with its context.

#include "analytics_setup.h"
#include "config/tarvo_config.h"
#include "desktop/desktop_window.h"
#include "desktop/plugin_guards.h"
#include "engine/engine_context.h"
#include "engine/plugin_registry.h"
#include "platform/plugin_names.h"
#include "platform/preferences/preference_store.h"
#include "tarvo_app.h"
#include "ui/web/web_storage.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

using namespace tarvo;

extern "C" Q_DECL_EXPORT int tarvo_app_main(engine::EngineContext* context) {
    // Step 1: the binding to the host. Without a view and a messenger nothing else can run.
    if (!context || context->abiVersion != engine::EngineContext::currentAbiVersion ||
        !context->view || !context->messenger || !context->registry) {
        qWarning("TARVO app: the engine context is incomplete");
        return 1;
    }

    // Steps 2-3: guards before anything can log the web view's known gaps, then the window.
    installPluginGuards();
    // Started by the bus for a push: the window waits until an alert or the tray brings it.
    bootstrapDesktopWindow(context->view->window(),
                           !context->arguments.contains(QStringLiteral("--background")));

    auto* prefs = context->registry->get<platform::PreferenceStore>(
        QLatin1String(platform::plugins::preferences));
    if (!prefs) {
        qWarning("TARVO app: no preference store plug-in");
        return 1;
    }

    // Step 4: every launch begins in production. The launch option switches this run to the local
    // stack without storing anything. The mode is the application object's; it is installed
    // before anything reads the configuration.
    auto developerMode = std::make_unique<DeveloperModeValue>();
    TarvoConfig::install(developerMode.get());
    if (context->arguments.contains(QStringLiteral("--developer-mode")))
        TarvoConfig::setLaunchDeveloperMode(true);
    TarvoConfig::load(*prefs);
    WebStorage::restrictAllToOwner();

    // Step 5: the analytics client, for the environment just loaded; the app runs on without it.
    startAnalytics(context->view->window(), *prefs, context->view);

    // Step 6: the application object, placed in the engine's view.
    QWidget* view = context->view;
    if (!view->layout()) {
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto* app = new TarvoApp(*context, std::move(developerMode), view);
    view->layout()->addWidget(app);
    return 0;
}
