#include "tarvo_app.h"

#include "config/tarvo_config.h"
#include "native/native_menu_bridge.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

TarvoApp::TarvoApp(const engine::EngineContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , nativeMenu_(std::make_unique<NativeMenuBridge>(context.messenger))
{
    // Answer the native menu from the start; the workspace shell installs its actions when it opens.
    nativeMenu_->listen({}, {}, {}, {});
    setObjectName(QStringLiteral("tarvo.home"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TARVO"), this);
    title->setObjectName(QStringLiteral("tarvo.home.title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #f2efe8; font-size: 42px; font-weight: 600;"));
    auto* mode = new QLabel(TarvoConfig::isDeveloperMode()
                                ? QStringLiteral("Developer mode · ") + TarvoConfig::apexHost()
                                : QStringLiteral("Production · ") + TarvoConfig::apexHost(),
                            this);
    mode->setObjectName(QStringLiteral("tarvo.home.mode"));
    mode->setAlignment(Qt::AlignCenter);
    mode->setStyleSheet(QStringLiteral("color: #9a968c; font-size: 14px;"));
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(mode);
    layout->addStretch();
}

TarvoApp::~TarvoApp() = default;

} // namespace tarvo
