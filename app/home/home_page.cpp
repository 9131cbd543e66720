/*
 * Shows one home screen at a time and carries out the controller's requests for further pages on a
 * shared navigator. The controller holds the state: its change signal queues a rebuild, which asks
 * it for the current screen, builds that afresh and swaps it in. Pages are found again on the
 * navigator by the names they were pushed with, so those strings must match between the methods
 * that push, park, show and close them. The navigator is watched through a guarded pointer, and
 * page requests do nothing once it is gone. Owners should hand over the workspace services before
 * a workspace or the hub is opened, then call start().
 */
#include "home_page.h"

#include "config/tarvo_config.h"
#include "desktop/desktop_integration.h"
#include "desktop/window_keys.h"
#include "home/home_screens.h"
#include "home/settings_sections.h"
#include "home/sign_in_flow.h"
#include "home/workspace_opener.h"
#include "native/deep_link_service.h"
#include "native/sharing_service.h"
#include "platform/dialog/dialog_outcome.h"
#include "platform/launcher/url_launcher.h"
#include "platform/preferences/preference_store.h"
#include "platform/share/share_sheet.h"
#include "theme/daypart_controller.h"
#include "ui/escalation/escalation_inbox_sheet.h"
#include "ui/focus_chain.h"
#include "ui/help/window_shortcuts.h"
#include "ui/hermes/hermes_handoff_dialog.h"
#include "ui/hub/native_hub_page.h"
#include "ui/navigator.h"
#include "ui/onboarding/google_workspace_onboarding.h"
#include "ui/onboarding/tarvo_auth_shell.h"
#include "ui/ready_marks.h"
#include "ui/settings/settings_page.h"
#include "ui/workspace/workspace_shell_page.h"
#include "ui/workspace_picker_page.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {
// A function rather than a constant, so the text is translated at each use, in the language
// installed by then. The context string is the one tr() uses inside the class.
QString kJoinText() {
    return QCoreApplication::translate("tarvo::HomePage", "Join me on TARVO");
}
QString kWorkspaceSubject() {
    return QCoreApplication::translate("tarvo::HomePage", "TARVO workspace");
}
} // namespace

HomePage::HomePage(HomeServices services, Navigator* navigator, DaypartController* daypart,
                   QWidget* updateBanner, QWidget* parent)
    : QWidget(parent)
    , navigator_(navigator)
    , daypart_(daypart)
    , store_(services.preferences)
    , desktop_(services.desktop)
    , doNotDisturb_(services.doNotDisturb) {
    setObjectName(QStringLiteral("tarvo.home"));
    // The services are moved away here. The pointers this page needs for itself were copied in the
    // initializer list, which runs first; reading them from `services` below this line would find
    // a moved-from object.
    controller_ = std::make_unique<HomeController>(std::move(services), *this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    if (updateBanner)
        layout_->addWidget(updateBanner);
    // Keys of every page of the window: home, its sub-pages and the workspace, whose menus show
    // them.
    installWindowKeys(navigator_, {[self = QPointer(this)] {
                                       // The key handlers are given to the navigator's side and
                                       // are not withdrawn when this page is destroyed, hence the
                                       // guarded pointer instead of a bare `this`.
                                       if (self)
                                           self->pushSettings({});
                                   },
                                   [self = QPointer(this)] {
                                       if (self)
                                           self->showShortcuts();
                                   }});
    // Coalesce bursts of changes into one rebuild after the current event.
    connect(controller_.get(), &HomeController::changed, this, [this] {
        // Three changes within one event give one rebuild: the first sets the flag and starts the
        // timer, the other two return here.
        if (rebuildQueued_)
            return;
        rebuildQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            // start() may have rebuilt since this timer was set, and cleared the flag; the late
            // timer then has nothing left to do.
            if (!rebuildQueued_)
                return;
            rebuildQueued_ = false;
            rebuild();
        });
    });
    // Only a new day part changes what home shows, not the controller's minute ticks.
    if (daypart_) {
        // Nothing is redrawn before the first screen exists, and a running onboarding is left
        // alone because it was given the day part controller itself.
        connect(daypart_, &DaypartController::lookChanged, this, [this] {
            if (current_ && !onboarding_)
                rebuild();
        });
    }
    // The first screen is built by start(), once the stored state is read: built here it would
    // be the welcome panel, built for nothing (and shown for a moment) before a signed-in home.
}

HomePage::~HomePage() = default;

void HomePage::start() {
    // Reads the stored state before its first wait, and asks for a rebuild.
    controller_->bootstrap();
    // The rebuild below already shows whatever bootstrap() changed synchronously, so a rebuild
    // queued by it is cancelled by clearing the flag.
    rebuildQueued_ = false;
    rebuild();
}

void HomePage::showEvent(QShowEvent* event) {
    // Shown without being started (a screen on its own): it still shows something.
    if (!current_)
        rebuild();
    QWidget::showEvent(event);
}

// Replaces the whole screen instead of updating it, so nothing typed or selected in the old one
// survives unless it lives in the controller. Onboarding is the exception: while it is alive and
// still the wanted screen, it stays as it is.
void HomePage::rebuild() {
    HomeController& c = *controller_;
    const HomeController::Screen screen = c.screen();
    if (screen == HomeController::Screen::Onboarding && onboarding_)
        return;
    // Must be read before the swap, while the old screen still is `current_`. With no focused
    // widget at all this is false, and the last condition of this method covers that case.
    const bool hadFocus = current_ && current_->isAncestorOf(QApplication::focusWidget());
    QWidget* next = nullptr;
    const HomeScreenContext context{&c, this, daypart_, store_};
    if (screen == HomeController::Screen::Onboarding) {
        GoogleWorkspaceOnboarding::Config config;
        // A coroutine lambda reads its captures from the lambda object, which belongs to the
        // onboarding screen and may be gone after the wait. `this` is used before the wait only;
        // keep it so.
        config.onContinueWithGoogle = [this]() -> QCoro::Task<> {
            co_await controller_->signIn().continueWithGoogle();
        };
        config.onOpenWorkspace = [this] { controller_->workspaces().open(); };
        config.onOpenNotificationSettings = [this] {
            pushSettings(QStringLiteral("notifications"));
        };
        auto* onboarding = new GoogleWorkspaceOnboarding(std::move(config), daypart_);
        onboarding_ = onboarding;
        next = new TarvoAuthShell(onboarding, QStringLiteral("v") + TarvoConfig::versionWithBuild(),
                                  daypart_);
    } else {
        // The old onboarding is deleted later, not at once, so the guarded pointer would stay set
        // for a while. Without this reset, a quick return to onboarding would take the early exit
        // above and leave the wrong screen up.
        onboarding_ = nullptr;
        QWidget* body = screen == HomeController::Screen::SignedInHome ? buildSignedInHome(context)
                        : screen == HomeController::Screen::SigningIn ? buildSigningInPanel(context)
                                                                      : buildWelcomePanel(context);
        next = buildHomeFrame(context, body);
    }
    if (current_) {
        layout_->removeWidget(current_);
        // Deferred, so that a handler of the old screen that is still on the call stack can finish
        // before its widget goes.
        current_->deleteLater();
    }
    current_ = next;
    // The stretch of 1 gives the screen all the spare height, while an update banner above it
    // keeps its own.
    layout_->addWidget(current_, 1);
    // The "home" mark is set once in the life of the page, for the first screen other than the
    // welcome panel.
    if (!homeMarked_ && screen != HomeController::Screen::Welcome) {
        homeMarked_ = true;
        markWhenPainted(current_, "home");
    }
    // Focus moves only if the old screen held it or nobody did. If another page or a dialog has
    // it, a rebuild behind it must not take it away.
    if (hadFocus || !QApplication::focusWidget())
        focusFirstControl(current_);
}

void HomePage::prepareWorkspace() {
    if (shellServices_.prepareWebView)
        shellServices_.prepareWebView();
}

void HomePage::pushWorkspace(const WorkspacePageConfig& config) {
    if (!navigator_)
        return;
    // Copied, not moved: the stored services are needed again for the next workspace, and the hub
    // takes its messenger and share sheet from them. A day part controller set there wins over
    // this page's own.
    WorkspaceShellServices services = shellServices_;
    if (!services.daypart)
        services.daypart = daypart_;
    auto* page = new WorkspaceShellPage(config, std::move(services));
    navigator_->push(page, QStringLiteral("workspace"), config.onClosed);
}

// Gives the topmost match: with home, workspace and settings stacked, the answer is 1. Callers
// deal with a parked page separately, before they ask.
int HomePage::workspaceIndex() const {
    if (!navigator_)
        return -1;
    const QStringList names = navigator_->names();
    return int(names.lastIndexOf(QStringLiteral("workspace")));
}

void HomePage::showWorkspacePath(const QString& path, std::optional<QString> handoffCode) {
    // A parked page has to be back on the stack before the index is taken, or it would not be
    // found.
    if (navigator_ && navigator_->parkedName() == QLatin1String("workspace"))
        navigator_->unpark();
    const int index = workspaceIndex();
    if (index < 0)
        return;
    // Pops down to the workspace and keeps it: with index 1 and three pages, one pop leaves two.
    while (navigator_->count() > index + 1)
        navigator_->pop();
    if (auto* page = qobject_cast<WorkspaceShellPage*>(navigator_->widget(index)))
        page->openPath(path, std::move(handoffCode));
}

void HomePage::closeWorkspace() {
    if (navigator_ && navigator_->parkedName() == QLatin1String("workspace"))
        navigator_->closeParked();
    const int index = workspaceIndex();
    // Index 0 is refused along with -1, so the bottom page of the navigator is not popped.
    if (index < 1)
        return;
    // Unlike showing a path, this takes the workspace too: with index 1 and three pages, two pops
    // leave one.
    while (navigator_->count() > index)
        navigator_->pop();
}

void HomePage::parkWorkspace() {
    // If the navigator cannot park the workspace, home still comes to the front, by popping
    // everything above the first page.
    if (navigator_ && !navigator_->park(QStringLiteral("workspace")))
        navigator_->popToFirst();
}

bool HomePage::resumeWorkspace() {
    // The name is checked first so that a page parked under another name is not brought back by
    // mistake.
    return navigator_ && navigator_->parkedName() == QLatin1String("workspace") &&
           navigator_->unpark();
}

void HomePage::pushPicker(const PickerConfig& config) {
    if (!navigator_)
        return;
    auto* page = new WorkspacePickerPage(config, daypart_, [this] {
        if (navigator_)
            navigator_->pop();
    });
    navigator_->push(page, QStringLiteral("picker"));
}

void HomePage::showShortcuts() {
    auto* shortcuts = new ShortcutsWindow(windowShortcuts(), window());
    shortcuts->setAttribute(Qt::WA_DeleteOnClose);
    shortcuts->open();
}

void HomePage::pushSettings(const QString& section) {
    if (!navigator_)
        return;
    // One settings page: asked for again, it shows the section instead of stacking a second.
    if (navigator_->topName() == QStringLiteral("settings")) {
        if (auto* open = qobject_cast<SettingsPage*>(navigator_->currentWidget()))
            open->showSection(section);
        return;
    }
    SettingsSources sources{controller_.get(), store_, desktop_, daypart_, doNotDisturb_};
    auto* page = new SettingsPage(settingsSections(sources), daypart_, [this] {
        if (navigator_)
            navigator_->pop();
    });
    navigator_->push(page, QStringLiteral("settings"));
    // The window key asks with an empty section; a new page is then left as it opens.
    if (!section.isEmpty())
        page->showSection(section);
}

void HomePage::pushNativeHub(bool focusHermes) {
    // The hub is built from the capabilities, so until the controller has them the request is
    // dropped. This check is also what makes the dereference below valid.
    if (!navigator_ || !controller_->capabilities())
        return;
    NativeHubConfig config;
    config.capabilities = *controller_->capabilities();
    // A copy taken at opening time. Later changes made in the hub return to the controller through
    // `onHermesStatus`.
    config.hermesStatus = controller_->hermesStatus();
    config.focusHermes = focusHermes;
    config.hermes = controller_->hermes();
    config.messenger = shellServices_.messenger;
    config.store = store_;
    config.clock = controller_->clock();
    config.enableNotifications = [this] { return controller_->enableHubNotifications(); };
    // The sheet and window may go before the user shares, so both are guarded. They are read
    // before the wait, and the texts are named locals, which live in the coroutine frame until
    // sharing ends.
    config.shareWorkspace = [sheet = QPointer<platform::ShareSheet>(shellServices_.shareSheet),
                             window = QPointer<QWidget>(window())]() -> QCoro::Task<QString> {
        const SharingService sharing(sheet, window);
        const QString text = kJoinText();
        const QString subject = kWorkspaceSubject();
        const std::optional<QUrl> link = TarvoConfig::workspaceUri();
        const platform::ShareResult result = co_await sharing.shareWorkspace(text, subject, link);
        co_return QString(result.status);
    };
    // Reports false when there is no launcher, just as for a failed launch.
    config.openUrl = [launcher = controller_->launcher()](const QUrl& url) {
        return launcher && launcher->launch(url);
    };
    config.copyText = [this](const QString& text) { copyToClipboard(text); };
    config.onHermesStatus = [this](const HermesBridgeStatus& status) {
        controller_->setHermesStatus(status);
    };
    config.onDeveloperModeChanged = [this] { controller_->applyDeveloperMode(); };
    config.channelRoute =
        DeepLinkService::routeFor(QUrl(QStringLiteral("tarvo://channel/product")));
    auto* page = new NativeHubPage(std::move(config), daypart_, [this] {
        if (navigator_)
            navigator_->pop();
    });
    navigator_->push(page, QStringLiteral("native-hub"));
}

bool HomePage::canPop() const {
    return navigator_ && navigator_->canPop();
}

void HomePage::closeTopPage() {
    if (navigator_)
        navigator_->pop();
}

void HomePage::popToFirst() {
    if (navigator_)
        navigator_->popToFirst();
}

// Builds the prompt without showing it. The window is its parent, and the caller deletes it after
// the answer.
QMessageBox* HomePage::notificationPrompt() {
    auto* box = new QMessageBox(QMessageBox::NoIcon, tr("Stay on top of escalations"),
                                tr("When someone writes ^yourhandle, TARVO needs "
                                   "permission to interrupt you — louder than a soft "
                                   "@mention. Enable notifications?"),
                                QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("tarvo.home.notificationPrompt"));
    // The object names are what the answer is recognised by, since the button texts change with
    // the language.
    box->addButton(tr("Not now"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("notNow"));
    QPushButton* enable = box->addButton(tr("Enable"), QMessageBox::AcceptRole);
    enable->setObjectName(QStringLiteral("enable"));
    box->setDefaultButton(enable);
    box->setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    return box;
}

QCoro::Task<bool> HomePage::confirmHermesHandoff(HermesHandoffReview review) {
    return HermesHandoffDialog::ask(std::move(review), window());
}

QCoro::Task<std::optional<bool>> HomePage::askNotificationPermission() {
    // Awaited, not run in a nested loop: links and closes go on meanwhile, and this page may be
    // gone when the answer comes, so nothing of it is touched after the wait.
    QPointer<QMessageBox> box = notificationPrompt();
    const bool answered = (co_await platform::openAndAwait(box.data())).has_value();
    std::optional<bool> answer;
    // "Enable" gives true and another clicked button false. If the box was destroyed during the
    // wait, or closed with no button recorded, the answer stays empty, which is not the same as a
    // refusal.
    if (answered && box && box->clickedButton())
        answer = box->clickedButton()->objectName() == QLatin1String("enable");
    if (box)
        box->deleteLater();
    co_return answer;
}

QCoro::Task<> HomePage::showEscalationInbox(QList<EscalationItem> items, EscalationAck onAck,
                                            EscalationAction onOpen) {
    QWidget* host = window() ? window() : this;
    const QPointer<QWidget> guard(host);
    // Named, not a temporary: GCC 12 mishandles temporaries with destructors in co_await.
    EscalationAction openFirst = [host = guard,
                                  onOpen = std::move(onOpen)](const EscalationItem& item) {
        // The choice is told first; what it opens opens once the sheet has closed.
        if (onOpen)
            onOpen(item);
        if (host) {
            // The sheet is looked up among the window's children because it does not exist yet
            // when this lambda is made: the call below creates it.
            if (auto* open = host->findChild<EscalationInboxSheet*>())
                open->dismiss();
        }
    };
    const TarvoPalette& palette = tarvoPalette(daypart_);
    co_await EscalationInboxSheet::showIfNeeded(host, std::move(items), palette, std::move(onAck),
                                                std::move(openFirst));
}

void HomePage::copyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace tarvo
