#include "native_tools_page.h"

#include "home/home_controller.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_text_style.h"
#include "ui/settings/developer_mode_tile.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

NativeToolsPage::NativeToolsPage(HomeController& controller, platform::PreferenceStore* store,
                                 DaypartController* daypart, std::function<void()> onBack,
                                 QWidget* parent)
    : SubPage(QStringLiteral("Advanced · native tools"), daypart, std::move(onBack), parent) {
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(48, 32, 48, 32);
    bodyLayout->setSpacing(14);
    if (const auto& caps = controller.capabilities()) {
        auto* machine = new QLabel(caps->deviceModel + QStringLiteral(" · ") + caps->osVersion +
                                       QStringLiteral(" · v") + caps->appVersion +
                                       QStringLiteral("+") + caps->buildNumber,
                                   body);
        machine->setWordWrap(true);
        setTextRole(machine, TarvoTextRole::bodyMedium);
        bodyLayout->addWidget(machine);
    }
    HomeController* c = &controller;
    bodyLayout->addWidget(new DeveloperModeTile(
        daypart, store, [c](bool) { c->applyDeveloperMode(); }, body));
    bodyLayout->addStretch(1);
    atmosphere->setChild(body);
    pageLayout()->addWidget(atmosphere, 1);
}

} // namespace tarvo
