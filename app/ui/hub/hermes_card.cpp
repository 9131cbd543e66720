/*
 * Builds the hub's card for Hermes once and afterwards changes only its findings. The constructor
 * lays out a header with a chip, three lines of findings, a row of buttons and a fixed note, and
 * ends by calling show() with no status. A click goes out through the callbacks in actions_, and
 * new findings come in through another call of show(). The card keeps no copy of the status.
 */
#include "hermes_card.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/hub/hub_cards.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// A function and not a constant, so the text is translated on each call, in the language loaded by
// then.
QString kNotProbed() {
    return QCoreApplication::translate(
        "tarvo::HermesCard", "Not probed yet — detect Hermes.app, CLI, and local gateway.");
}

struct LaunchButton {
    const char* text;
    const char* id;
    const char* accessibleName;
    const char* surface; // empty for the probe
};

} // namespace

HermesCard::HermesCard(DaypartController* daypart, Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.hub.hermes_card"));
    setAccessibleName(
        QCoreApplication::translate("tarvo::HermesCard", "Hermes Desktop connection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* card = hubCardFrame(daypart, QStringLiteral("tarvo.hub.hermes_frame"), this);
    outer->addWidget(card);
    // hubCardFrame() gives the frame a QVBoxLayout, which is what makes this unchecked cast valid.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());

    QHBoxLayout* header =
        hubCardHeader(daypart, card, TarvoIconKind::sparkle,
                      QCoreApplication::translate("tarvo::HermesCard", "Hermes Desktop"));
    // Built once in its "holds" colours and not restyled: show() tells the states apart by hiding
    // or showing the chip.
    servePill_ = statusChip(daypart, QStringLiteral("serve"), true, card);
    servePill_->setObjectName(QStringLiteral("tarvo.hub.hermes.serve"));
    header->addWidget(servePill_);

    // Plain text, so that a path or summary containing < or & is shown as it is.
    const auto text = [card](const QString& id, TarvoTextRole role) {
        auto* label = new QLabel(card);
        label->setObjectName(id);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextRole(label, role);
        return label;
    };
    summary_ = text(QStringLiteral("tarvo.hub.hermes.summary"), TarvoTextRole::bodyMedium);
    appPath_ = text(QStringLiteral("tarvo.hub.hermes.app"), TarvoTextRole::bodySmall);
    cliPath_ = text(QStringLiteral("tarvo.hub.hermes.cli"), TarvoTextRole::bodySmall);
    layout->addWidget(summary_);
    layout->addWidget(appPath_);
    layout->addWidget(cliPath_);

    const LaunchButton buttons[] = {
        {"Probe", "tarvo.hub.hermes_probe", "Re-probe Hermes", ""},
        {"Desktop", "tarvo.hub.hermes_open", "Launch Hermes Desktop", "desktop"},
        {"CLI", "tarvo.hub.hermes_cli", "Launch Hermes CLI in Terminal", "cli"},
        {"CLI -q", "tarvo.hub.hermes_cli_query", "Run Hermes single-query CLI", "cli-query"},
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const LaunchButton& entry : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), card);
        button->setObjectName(QString::fromUtf8(entry.id));
        button->setAccessibleName(QString::fromUtf8(entry.accessibleName));
        // A copy for the click handler, which runs after this local table and `entry` are gone.
        const QString surface = QString::fromUtf8(entry.surface);
        // "Desktop" is the tonal one: filled in the theme's softer accent.
        setButtonKind(button, surface == QLatin1String("desktop") ? TarvoButtonKind::filled
                                                                  : TarvoButtonKind::outlined);
        connect(button, &QPushButton::clicked, this, [this, surface] {
            // An empty surface marks the probe button, while "cli", for example, goes to launch. A
            // callback that was not set makes the click do nothing, where calling it would throw
            // std::bad_function_call.
            if (surface.isEmpty()) {
                if (actions_.probe)
                    actions_.probe();
            } else if (actions_.launch) {
                actions_.launch(surface);
            }
        });
        row->addWidget(button);
        // Focus sent to the card (the hub's "scroll to Hermes") lands on its first control: the
        // card itself is no Tab stop, only a group around its buttons.
        if (!focusProxy())
            setFocusProxy(button);
    }
    row->addStretch(1);
    layout->addLayout(row);

    auto* note = new QLabel(
        QCoreApplication::translate(
            "tarvo::HermesCard",
            "Desktop: hermes desktop --cwd · App: com.nousresearch.hermes\n"
            "CLI: hermes -s tarvo-workspace (Terminal) · chat -q for one shot\n"
            "Shared state: ~/.hermes · Resume: hermes -c · Skill slash: /tarvo-workspace\n"
            "Probe: serve :9119 · messaging gateway :8642 · Return: tarvo://hermes/return"),
        card);
    note->setObjectName(QStringLiteral("tarvo.hub.hermes.note"));
    note->setWordWrap(true);
    setTextRole(note, TarvoTextRole::bodySmall);
    layout->addWidget(note);
    // Comes last because show() uses the labels, whose pointers have no value until they are
    // created above.
    show(std::nullopt);
}

// This overload hides QWidget::show() for calls on a HermesCard; setVisible(true) brings up the
// card itself. Each field is set on every call, so nothing of the previous status remains.
void HermesCard::show(const std::optional<HermesBridgeStatus>& status) {
    servePill_->setVisible(status && status->serveOnline);
    summary_->setText(status ? status->summary() : kNotProbed());
    appPath_->setVisible(status && status->appPath);
    appPath_->setText(status ? status->appPath.value_or(QString()) : QString());
    cliPath_->setVisible(status && status->cliPath);
    // With the path /usr/bin/hermes the line reads "CLI: /usr/bin/hermes". Without one the text is
    // cleared and the hidden label takes no room in the layout.
    cliPath_->setText(status && status->cliPath ? tr("CLI: ") + *status->cliPath : QString());
}

} // namespace tarvo
