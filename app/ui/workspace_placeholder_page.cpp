/*
 * Lays out, as selectable text, what a workspace configuration leads to: its origin, path,
 * hand-off code and the resulting start address, below a bar with buttons to go back and to
 * switch. It is all built once in the constructor from config_, with startUrl() supplying the last
 * line. Both the back button and the Esc key leave through onBack_.
 */
#include "workspace_placeholder_page.h"

#include "config/tarvo_config.h"
#include "native/signin/session_bridge.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_brand_title.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/tarvo_icon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo {

WorkspacePlaceholderPage::WorkspacePlaceholderPage(WorkspacePageConfig config,
                                                   DaypartController* daypart,
                                                   std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
    , config_(std::move(config))
    , onBack_(std::move(onBack)) {
    // The parameters config and onBack have been moved from by now, so the code below has to read
    // config_ and onBack_.
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 16, 10);
    auto* back = new QToolButton(bar);
    back->setIcon(tarvoIcon(TarvoIconKind::back, color(palette.ink)));
    back->setToolTip(QStringLiteral("Back to home (Esc)"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
    });
    barLayout->addWidget(back);
    const QString host = config_.workspaceHost.value_or(QUrl(TarvoConfig::workspaceUrl()).host());
    barLayout->addWidget(new TarvoBrandTitle(host, daypart, bar));
    barLayout->addStretch(1);
    auto* switchSpace = new QPushButton(tarvoIcon(TarvoIconKind::swap, color(palette.ink)),
                                        QStringLiteral("Switch workspace"), bar);
    setButtonKind(switchSpace, TarvoButtonKind::outlined);
    connect(switchSpace, &QPushButton::clicked, this, [this] {
        if (config_.onSwitchSpace)
            config_.onSwitchSpace();
    });
    barLayout->addWidget(switchSpace);
    layout->addWidget(bar);

    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(48, 48, 48, 48);
    bodyLayout->setSpacing(10);
    bodyLayout->addStretch(1);
    auto* title = new QLabel(QStringLiteral("Workspace"), body);
    setTextRole(title, TarvoTextRole::headlineSmall);
    bodyLayout->addWidget(title, 0, Qt::AlignHCenter);
    // Captures by reference, which holds because it is called only here in the constructor; name
    // becomes the label's object name, by which the line can be found.
    const auto line = [&](const QString& name, const QString& label, const QString& value) {
        auto* l = new QLabel(label + QStringLiteral(" · ") + value, body);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextRole(l, TarvoTextRole::bodyMedium);
        bodyLayout->addWidget(l, 0, Qt::AlignHCenter);
    };
    line(QStringLiteral("origin"), QStringLiteral("Origin"), QStringLiteral("https://") + host);
    line(QStringLiteral("path"), QStringLiteral("Path"), config_.initialPath);
    // An empty code shows as "none", the same test startUrl() uses, so this line and the "Opens"
    // line agree.
    line(QStringLiteral("handoff"), QStringLiteral("Hand-off"),
         config_.handoffCode && !config_.handoffCode->isEmpty() ? *config_.handoffCode
                                                                : QStringLiteral("none"));
    line(QStringLiteral("start"), QStringLiteral("Opens"), startUrl().toString());
    bodyLayout->addStretch(1);
    atmosphere->setChild(body);
    layout->addWidget(atmosphere, 1);
    // A plain QWidget takes no focus by default; with it the page itself can receive the Esc key.
    setFocusPolicy(Qt::StrongFocus);
}

// Works from config_ alone, so the constructor can already call it. The host falls back just as it
// does for the bar's title.
QUrl WorkspacePlaceholderPage::startUrl() const {
    const QString origin = QStringLiteral("https://") +
                           config_.workspaceHost.value_or(QUrl(TarvoConfig::workspaceUrl()).host());
    if (config_.handoffCode && !config_.handoffCode->isEmpty())
        return SessionBridge::handoffRedeemUri(config_.initialPath, *config_.handoffCode, origin);
    return TarvoConfig::resolveOnOrigin(origin, config_.initialPath);
}

// A handled Esc returns without the base class, so the event stays accepted and goes no further.
// The return follows onBack_() directly, so the page is not touched after the callback. Without a
// callback Esc goes to QWidget, which passes it on to the parent.
void WorkspacePlaceholderPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onBack_) {
        onBack_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvo
