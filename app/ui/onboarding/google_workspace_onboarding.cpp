/*
 * Shows a four-step introduction that ends with the Google sign-in. The widgets are built once in
 * the constructor; from then on step_ and busy_ decide which texts and buttons they show, and
 * render() carries both into the labels, buttons and progress bar. Whatever changes either must
 * call render() afterwards, as next() and skipToSignIn() do. Steps only move forward. The work
 * outside this widget is left to the callbacks in Config, and an empty callback is skipped.
 */
#include "google_workspace_onboarding.h"

#include "config/tarvo_config.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "theme/tarvo_wordmark.h"
#include "ui/onboarding/elided_host_button.h"
#include "ui/tarvo_icon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Held by value, so one step's texts outlive the table they are picked from.
struct StepCopy {
    QString title;
    QString body;
    TarvoIconKind icon;
};

// Made at each call, so the texts are in the language installed by then.
StepCopy stepCopy(int index) {
    // The array size is tied to stepCount: one entry too many does not compile, one too few leaves
    // an empty last step. The index is not checked and must be 0 to 3. step_ keeps to that: it
    // starts at 0, next() raises it only while it is below 3, and skipToSignIn() sets it to 3.
    const StepCopy steps[GoogleWorkspaceOnboarding::stepCount] = {
        {QCoreApplication::translate("tarvo::GoogleWorkspaceOnboarding", "Welcome to TARVO"),
         QCoreApplication::translate(
             "tarvo::GoogleWorkspaceOnboarding",
             "Channels for humans and agents. @mention for a quiet timeline ping. "
             "^escalate when it needs the room."),
         TarvoIconKind::conversation},
        {QCoreApplication::translate("tarvo::GoogleWorkspaceOnboarding", "Google Workspace"),
         QCoreApplication::translate(
             "tarvo::GoogleWorkspaceOnboarding",
             "Sign in with your work Google account in the system browser — the same "
             "Auth.js path as the web app. We plant the session when you return."),
         TarvoIconKind::building},
        {QCoreApplication::translate("tarvo::GoogleWorkspaceOnboarding", "Your workspace"),
         QCoreApplication::translate(
             "tarvo::GoogleWorkspaceOnboarding",
             "You land on your org host. Channels use ~slug. Mark the ones that matter "
             "as ^slug. Hermes on this computer helps when you escalate."),
         TarvoIconKind::workspaces},
        {QCoreApplication::translate("tarvo::GoogleWorkspaceOnboarding", "Stay reachable"),
         QCoreApplication::translate(
             "tarvo::GoogleWorkspaceOnboarding",
             "Notifications wait until you open a workspace. Escalations are louder "
             "than @mentions. Change this anytime in settings."),
         TarvoIconKind::bellActive},
    };
    return steps[index];
}

// Four equal segments: up to the current step in the accent, the rest in the hairline colour.
class StepProgress : public QWidget {
public:
    // Takes the address of the owner's step counter, not its value, so a repaint is enough to show
    // a new step. The int must live as long as this widget can paint.
    StepProgress(const int* step, DaypartController* daypart, QWidget* parent)
        : QWidget(parent)
        , step_(step)
        , daypart_(daypart) {
        setFixedHeight(4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const TarvoPalette& palette = tarvoPalette(daypart_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const int n = GoogleWorkspaceOnboarding::stepCount;
        const qreal gap = 6;
        // The gaps lie only between segments, so n segments have n - 1 of them. At a width of 400
        // each segment is (400 - 18) / 4 = 95.5 wide, they start at 0, 101.5, 203 and 304.5, and
        // the last one ends exactly at 400.
        const qreal w = (width() - gap * (n - 1)) / n;
        for (int i = 0; i < n; ++i) {
            p.setBrush(color(i <= *step_ ? palette.accent : palette.hairline));
            p.drawRoundedRect(QRectF(i * (w + gap), 0, w, height()), 2, 2);
        }
    }

private:
    const int* step_;
    QPointer<DaypartController> daypart_;
};

} // namespace

GoogleWorkspaceOnboarding::GoogleWorkspaceOnboarding(Config config, DaypartController* daypart,
                                                     QWidget* parent)
    : QWidget(parent)
    , config_(std::move(config))
    , daypart_(daypart) {
    setObjectName(QStringLiteral("tarvo.onboarding"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new TarvoMark(28, daypart, this));
    header->addWidget(new TarvoWordmark(TarvoWordmark::Size::sm, daypart, this));
    header->addStretch(1);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("tarvo.onboarding.counter"));
    setTextRole(counter_, TarvoTextRole::labelLarge);
    header->addWidget(counter_);
    layout->addLayout(header);

    // Points at step_ itself, which is why render() only has to call update() on the bar.
    progress_ = new StepProgress(&step_, daypart, this);
    layout->addWidget(progress_);
    layout->addSpacing(10);

    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon_);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("tarvo.onboarding.title"));
    title_->setAlignment(Qt::AlignCenter);
    setTextRole(title_, TarvoTextRole::headlineSmall);
    layout->addWidget(title_);
    body_ = new QLabel(this);
    body_->setAlignment(Qt::AlignCenter);
    body_->setWordWrap(true);
    setTextRole(body_, TarvoTextRole::bodyLarge);
    layout->addWidget(body_);
    note_ = new QLabel(
        QCoreApplication::translate("tarvo::GoogleWorkspaceOnboarding",
                                    "Use your org Google account. After Google, this window "
                                    "comes back via tarvo://auth/complete."),
        this);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    setTextRole(note_, TarvoTextRole::bodySmall);
    layout->addWidget(note_);
    layout->addSpacing(8);

    primary_ = new QPushButton(this);
    primary_->setObjectName(QStringLiteral("tarvo.onboarding.next"));
    setButtonKind(primary_, TarvoButtonKind::filled);
    primary_->setDefault(true);
    connect(primary_, &QPushButton::clicked, this, [this] { next(); });
    layout->addWidget(primary_);

    secondary_ = new ElidedHostButton(this);
    secondary_->setObjectName(QStringLiteral("tarvo.onboarding.secondary"));
    setButtonKind(secondary_, TarvoButtonKind::outlined);
    // One button with two jobs: on the last step it opens the workspace, before that it jumps to
    // the last step. render() picks its label by the same test, so the two must change together.
    connect(secondary_, &QPushButton::clicked, this, [this] {
        if (step_ == stepCount - 1) {
            if (config_.onOpenWorkspace)
                config_.onOpenWorkspace();
        } else {
            skipToSignIn();
        }
    });
    layout->addWidget(secondary_);

    auto* settings = new QPushButton(
        QCoreApplication::translate("tarvo::GoogleWorkspaceOnboarding", "Notification settings"),
        this);
    settings->setObjectName(QStringLiteral("tarvo.onboarding.notification_settings"));
    setButtonKind(settings, TarvoButtonKind::text);
    connect(settings, &QPushButton::clicked, this, [this] {
        if (config_.onOpenNotificationSettings)
            config_.onOpenNotificationSettings();
    });
    layout->addWidget(settings, 0, Qt::AlignHCenter);

    // The icons are pixmaps drawn in palette colours, so a new look needs a full render(), not
    // just a repaint.
    if (daypart_)
        connect(daypart_, &DaypartController::lookChanged, this,
                &GoogleWorkspaceOnboarding::render);
    // Comes last because render() touches the labels, buttons and bar created above, whose
    // pointers have no initial value.
    render();
}

// A plain QWidget has no default-button handling as QDialog does, so Enter is turned into a click
// here. Focus on something other than a button inside this widget falls back to the primary
// button. The event is accepted even when the target is disabled, so Enter during a sign-in does
// not travel on to the parent.
void GoogleWorkspaceOnboarding::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused && isAncestorOf(focused) ? focused : primary_;
        if (target->isEnabled() && target->isVisible())
            target->animateClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Focus already inside this widget is left where it is. With no focus widget in the application
// isAncestorOf() gets null and returns false, so the primary button takes the focus then too.
void GoogleWorkspaceOnboarding::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Keyboard users start on "Next".
    if (!isAncestorOf(QApplication::focusWidget()))
        primary_->setFocus(Qt::TabFocusReason);
}

void GoogleWorkspaceOnboarding::skipToSignIn() {
    step_ = stepCount - 1;
    render();
}

// Moves one step on, or starts the sign-in when already on the last step. The click handler drops
// the returned task; a QCoro coroutine starts at once and runs on without it. busy_ is set before
// the first suspension, so a second call during the sign-in returns without starting another.
QCoro::Task<> GoogleWorkspaceOnboarding::next() {
    if (busy_)
        co_return;
    if (step_ < stepCount - 1) {
        ++step_;
        render();
        co_return;
    }
    // The widget may be destroyed while the sign-in is awaited. The guard lives in the coroutine
    // frame, so it can be tested afterwards without touching a member.
    QPointer<GoogleWorkspaceOnboarding> self(this);
    busy_ = true;
    render();
    if (config_.onContinueWithGoogle)
        co_await config_.onContinueWithGoogle();
    // The sign-in is done only when its completion comes back: the home screen says what is
    // under way meanwhile.
    if (!self)
        co_return;
    busy_ = false;
    render();
}

void GoogleWorkspaceOnboarding::render() {
    const TarvoPalette& palette = tarvoPalette(daypart_);
    // stepCopy() returns a temporary; binding it to a const reference keeps it alive to the end of
    // this method.
    const StepCopy& copy = stepCopy(step_);
    const bool last = step_ == stepCount - 1;
    counter_->setText(QString::number(step_ + 1) + QStringLiteral(" / ") +
                      QString::number(stepCount));
    icon_->setPixmap(tarvoIcon(copy.icon, color(palette.accent), 40).pixmap(40, 40));
    title_->setText(copy.title);
    body_->setText(copy.body);
    // Index 1 is the second step, the one whose text explains the Google sign-in.
    note_->setVisible(step_ == 1);
    // busy_ is tested first: it is set only on the last step, where the plain sign-in label would
    // otherwise win.
    primary_->setText(busy_  ? tr("Continue with Google…")
                      : last ? tr("Continue with Google")
                             : tr("Next"));
    primary_->setIcon(last ? tarvoIcon(TarvoIconKind::signIn, color(palette.canvas)) : QIcon());
    primary_->setEnabled(!busy_);
    // The host may be longer than the card is wide: it loses its middle, not its ends.
    if (last)
        secondary_->setText(tr("I already signed in — open "),
                            QUrl(TarvoConfig::workspaceUrl()).host());
    else
        secondary_->setText(tr("Skip to sign-in"), QString());
    // Opening the workspace is blocked only while a sign-in is being started; on the earlier steps
    // the button stays usable.
    secondary_->setEnabled(!(last && busy_));
    progress_->update();
}

} // namespace tarvo
