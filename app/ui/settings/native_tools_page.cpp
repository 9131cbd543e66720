#include "native_tools_page.h"

#include "home/home_controller.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_brand_title.h"
#include "theme/tarvo_text_style.h"
#include "ui/settings/developer_mode_tile.h"
#include "ui/tarvo_icon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo {

NativeToolsPage::NativeToolsPage(HomeController& controller, platform::PreferenceStore* store,
                                 DaypartController* daypart, std::function<void()> onBack,
                                 QWidget* parent)
    : QWidget(parent)
    , onBack_(std::move(onBack)) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 16, 10);
    auto* back = new QToolButton(bar);
    back->setIcon(tarvoIcon(TarvoIconKind::back, color(palette.ink)));
    back->setToolTip(QStringLiteral("Back (Esc)"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
    });
    barLayout->addWidget(back);
    barLayout->addWidget(
        new TarvoBrandTitle(QStringLiteral("Advanced · native tools"), daypart, bar));
    barLayout->addStretch(1);
    layout->addWidget(bar);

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
    layout->addWidget(atmosphere, 1);
}

void NativeToolsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onBack_) {
        onBack_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvo
