/*
 * Builds the home screen for a signed-in user as one scrollable column: greeting, identity,
 * selected space, actions, mode and version. The widgets are a snapshot of the controller's state
 * at the time of the call; nothing here updates them later, so a change shows only when the screen
 * is built again. Clicks go back to the controller, which opens spaces, the picker, the sign-in or
 * the native hub. The selected space decides both which buttons exist and what the main one does.
 */
#include "config/tarvo_config.h"
#include "home/home_controller.h"
#include "home/home_screens.h"
#include "home/sign_in_flow.h"
#include "home/workspace_opener.h"
#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_hairline_card.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/outside_text.h"
#include "ui/settings/developer_mode_tile.h"
#include "ui/tarvo_icon.h"
#include "ui/transparent_scroll_area.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Lays out one clickable row: icon, two lines of text, chevron. The caller connects the click and
// sets the object name. The child labels have the card as parent and are deleted with it.
TarvoHairlineCard* card(QWidget* parent, DaypartController* daypart, TarvoIconKind icon,
                        const QString& title, const QString& subtitle, bool highlighted) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* c = new TarvoHairlineCard(daypart, parent);
    c->setSelected(highlighted);
    // Lets the card take focus by Tab as well as by click; the accessible name gives assistive
    // tools the title for a widget that has no text of its own.
    c->setFocusPolicy(Qt::StrongFocus);
    c->setAccessibleName(title);
    auto* iconLabel = new QLabel(c);
    iconLabel->setPixmap(tarvoIcon(icon, color(palette.accent), 22).pixmap(22, 22));
    c->row()->addWidget(iconLabel);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = new QLabel(c);
    setOutsideText(t, title);
    setTextRole(t, TarvoTextRole::titleMedium);
    auto* s = new QLabel(c);
    setOutsideText(s, subtitle);
    s->setWordWrap(true);
    setTextRole(s, TarvoTextRole::bodySmall);
    texts->addWidget(t);
    texts->addWidget(s);
    // The stretch of 1 gives the texts all the spare width, which keeps the icon at the left edge
    // and the chevron at the right.
    c->row()->addLayout(texts, 1);
    auto* chevron = new QLabel(c);
    chevron->setPixmap(
        tarvoIcon(TarvoIconKind::chevronRight, color(palette.inkMuted), 18).pixmap(18, 18));
    c->row()->addWidget(chevron);
    return c;
}

} // namespace

// Returns a widget without a parent, so the caller must take ownership. The context's controller
// must not be null, whereas a missing daypart is provided for where the mood text is chosen.
QWidget* buildSignedInHome(const HomeScreenContext& context) {
    HomeController* controller = context.controller;
    DaypartController* daypart = context.daypart;
    const TarvoPalette& palette = tarvoPalette(daypart);
    // A reference into the controller's state, valid for reading during the build; the click
    // handlers below capture the controller instead and ask it again when they run.
    const OnboardingState& s = controller->onboarding();

    auto* atmosphere = new TarvoAtmosphere(daypart);
    atmosphere->setObjectName(QStringLiteral("tarvo.home.signed_in"));
    auto* scroll = transparentScrollArea();
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 36, 24, 36);
    auto* column = new QWidget(page);
    // Between 280 and 720 pixels wide. With the page's margins of 24 on each side, the page needs
    // at least 328; on a wide window the column stops at 720 and long lines stay readable.
    column->setMinimumWidth(280);
    column->setMaximumWidth(720);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* headline =
        new QLabel(QCoreApplication::translate("tarvo::SignedInHome", "Your spaces"), column);
    setTextRole(headline, TarvoTextRole::headlineLarge);
    layout->addWidget(headline);
    // The daypart supplies its own mood line; the fixed hint stands in when there is none.
    auto* mood =
        new QLabel(daypart ? daypart->meta().mood
                           : QCoreApplication::translate("tarvo::SignedInHome",
                                                         "Pick Private or a product workspace."),
                   column);
    mood->setWordWrap(true);
    setTextRole(mood, TarvoTextRole::bodyLarge);
    layout->addWidget(mood);
    // Shown only when an address is known, as name and address joined by a dot, or the address
    // alone when the name is empty.
    if (!s.userEmail.isEmpty()) {
        auto* who = new QLabel(
            s.userName.isEmpty() ? s.userEmail : s.userName + QStringLiteral(" · ") + s.userEmail,
            column);
        who->setObjectName(QStringLiteral("tarvo.home.identity"));
        // The name and address come from the account. Left to its default, QLabel would guess the
        // format and could render markup found in them.
        who->setTextFormat(Qt::PlainText);
        setTextRole(who, TarvoTextRole::bodyMedium);
        layout->addWidget(who);
    }
    layout->addSpacing(8);

    if (s.selectedWorkspace) {
        const WorkspaceTarget& ws = *s.selectedWorkspace;
        // A private space gets the lock, other kinds the workspaces icon. The host takes the place
        // of a subtitle that is not set.
        auto* selected = card(column, daypart,
                              ws.kind == WorkspaceKind::Private ? TarvoIconKind::lock
                                                                : TarvoIconKind::workspaces,
                              ws.name, ws.subtitle.value_or(ws.host), true);
        selected->setObjectName(QStringLiteral("tarvo.home.selected_workspace"));
        // The controller is the context object here and in the connections below, so Qt removes
        // the handler if the controller is destroyed before the screen.
        QObject::connect(selected, &TarvoHairlineCard::clicked, controller,
                         [controller] { controller->workspaces().openSelected(); });
        layout->addWidget(selected);
    }

    // For a selected space named "Ops" the button reads "Continue to Ops". Label, icon and click
    // handler all follow the same condition and have to be changed together.
    const QString mainText =
        s.selectedWorkspace
            ? QCoreApplication::translate("tarvo::SignedInHome", "Continue to %1")
                  .arg(s.selectedWorkspace->name)
            : QCoreApplication::translate("tarvo::SignedInHome", "Choose workspace");
    auto* main = new QPushButton(
        tarvoIcon(s.selectedWorkspace ? TarvoIconKind::conversation : TarvoIconKind::workspaces,
                  color(palette.canvas)),
        mainText, column);
    main->setObjectName(QStringLiteral("tarvo.home.open_workspace"));
    main->setAccessibleName(mainText);
    main->setDefault(true);
    setButtonKind(main, TarvoButtonKind::filled);
    // Captured as a value, so the click does what the label promised when the screen was built,
    // even if the selection has changed since.
    const bool hasSpace = s.selectedWorkspace.has_value();
    QObject::connect(main, &QPushButton::clicked, controller, [controller, hasSpace] {
        if (hasSpace)
            controller->workspaces().openSelected();
        else
            controller->workspaces().openPicker();
    });
    layout->addWidget(main);

    // Before a space is chosen the main button already opens the picker: one button for it.
    if (hasSpace) {
        auto* switchButton = new QPushButton(
            tarvoIcon(TarvoIconKind::swap, color(palette.ink)),
            QCoreApplication::translate("tarvo::SignedInHome", "Switch workspace"), column);
        switchButton->setObjectName(QStringLiteral("tarvo.home.switch_workspace"));
        setButtonKind(switchButton, TarvoButtonKind::outlined);
        QObject::connect(switchButton, &QPushButton::clicked, controller,
                         [controller] { controller->workspaces().openPicker(); });
        layout->addWidget(switchButton);
    }

    auto* reauth = new QPushButton(
        tarvoIcon(TarvoIconKind::signIn, color(palette.accent)),
        QCoreApplication::translate("tarvo::SignedInHome", "Re-authenticate"), column);
    reauth->setObjectName(QStringLiteral("tarvo.home.reauthenticate"));
    setButtonKind(reauth, TarvoButtonKind::text);
    // The returned task is dropped on purpose of the call's form: QCoro runs it without being
    // awaited, and progress reaches the user through the controller's status.
    QObject::connect(reauth, &QPushButton::clicked, controller,
                     [controller] { controller->signIn().continueWithGoogle(); });
    // Aligned left so that the button keeps its natural width; without an alignment the layout
    // would stretch it across the column.
    layout->addWidget(reauth, 0, Qt::AlignLeft);

    // The tile appears only once the controller has capabilities. Its callback ignores the new
    // value it is given, as the controller applies the mode without needing it as an argument.
    if (controller->capabilities()) {
        layout->addWidget(new DeveloperModeTile(
            daypart, context.store, [controller](bool) { controller->applyDeveloperMode(); },
            column));
    }
    layout->addWidget(new TarvoDaypartControl(daypart, column), 0, Qt::AlignLeft);

    // The mode is read once, here, and picks both the sentence and the host that fills %1.
    auto* modeText = new QLabel(
        TarvoConfig::isDeveloperMode()
            ? QCoreApplication::translate("tarvo::SignedInHome",
                                          "Developer mode uses %1. Private and orgs stay on local "
                                          "Caddy.")
                  .arg(TarvoConfig::developerApexHost())
            : QCoreApplication::translate("tarvo::SignedInHome",
                                          "Private is %1 agents. Orgs are product hosts. Console "
                                          "stays on the web.")
                  .arg(TarvoConfig::productionApexHost()),
        column);
    modeText->setObjectName(QStringLiteral("tarvo.home.mode_text"));
    modeText->setWordWrap(true);
    setTextRole(modeText, TarvoTextRole::bodySmall);
    layout->addWidget(modeText);

    // Both values are optional and both must be present: the status is dereferenced on the next
    // line. The card shows a check while serving is online and the sparkle otherwise, and is never
    // highlighted.
    if (controller->capabilities() && controller->hermesStatus()) {
        const auto& hermes = *controller->hermesStatus();
        auto* hermesCard = card(
            column, daypart, hermes.serveOnline ? TarvoIconKind::check : TarvoIconKind::sparkle,
            QCoreApplication::translate("tarvo::SignedInHome", "Hermes Desktop"), hermes.summary(),
            false);
        hermesCard->setObjectName(QStringLiteral("tarvo.home.hermes"));
        QObject::connect(hermesCard, &TarvoHairlineCard::clicked, controller,
                         [controller] { controller->openNativeHub(true); });
        layout->addWidget(hermesCard);
    }

    auto* version = new QLabel(homeVersionLine(*controller), column);
    version->setObjectName(QStringLiteral("tarvo.home.version"));
    setTextRole(version, TarvoTextRole::bodySmall);
    layout->addWidget(version);
    // The builder may return null, in which case the column simply ends with the version line.
    if (QLabel* status = buildHomeStatusLine(*controller, daypart, column))
        layout->addWidget(status);
    // Takes up spare height below the last line, so the rows above stay together at the top
    // instead of spreading out.
    layout->addStretch(1);
    // Centred by stretches, not by alignment: an aligned item's wrapped texts would be measured
    // at the page's full width, and the column then squeezed below what they need.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    pageLayout->addLayout(row);
    pageLayout->addStretch(1);
    // The scroll area takes ownership of the page, and the page already holds the whole column.
    // The contents are complete by now, so the first layout measures them in full.
    scroll->setWidget(page);
    atmosphere->setChild(scroll);
    return atmosphere;
}

} // namespace tarvo
