/*
 * Applies a new theme at once and hides the jump under a picture of the old one. lookChanged leads
 * to sync(), which compares palettes, grabs the tree, applies the theme and hands the picture to
 * crossFadeFrom(). There a Veil, a child of the root, fades from 1 to 0 and is then deleted, while
 * the widgets beneath already have the new theme.
 */
#include "theme/theme_animator.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_theme.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace tarvo {

namespace {

// The old look, laid over the tree and faded out; it never takes input.
class Veil : public QWidget {
public:
    Veil(const QPixmap& snapshot, QWidget* parent)
        : QWidget(parent)
        , snapshot_(snapshot) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void setOpacity(qreal opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(rect(), snapshot_);
    }

private:
    QPixmap snapshot_;
    qreal opacity_ = 1.0;
};

} // namespace

ThemeAnimator::ThemeAnimator(QWidget* root, DaypartController* controller, QObject* parent)
    : QObject(parent)
    , root_(root)
    , controller_(controller) {
    if (controller)
        connect(controller, &DaypartController::lookChanged, this, &ThemeAnimator::sync);
    sync();
}

ThemeAnimator::~ThemeAnimator() {
    // The veil is a child of the root, so it would outlive the animator and, with its animation
    // gone, stay over the tree.
    if (veil_)
        veil_->deleteLater();
}

bool ThemeAnimator::isAnimating() const {
    return fade_ != nullptr;
}

void ThemeAnimator::sync() {
    if (!root_)
        return;
    const TarvoPalette& next = tarvoPalette(controller_);
    // Palettes are compared by address, so a tick that yields the same object ends here without
    // rebuilding the style sheet.
    if (&next == applied_)
        return;
    // applied_ is still null on the constructor's call, so the first theme is applied without a
    // fade.
    const bool fade = animated_ && applied_ && root_->isVisible() && !root_->size().isEmpty();
    QPixmap before;
    // Has to be taken before applyTarvoTheme(), or it would show the new look.
    if (fade)
        before = root_->grab();
    applied_ = &next;
    applyTarvoTheme(root_, buildTarvoTheme(next));
    Q_EMIT themeApplied();
    if (fade && !before.isNull())
        crossFadeFrom(before);
}

void ThemeAnimator::crossFadeFrom(const QPixmap& before) {
    // A newer change replaces a fade in flight: its snapshot already shows the newest look.
    if (fade_)
        fade_->stop();
    // stop() does not emit finished(), so the old veil has to be removed here.
    if (veil_)
        veil_->deleteLater();

    auto* veil = new Veil(before, root_);
    veil->setGeometry(root_->rect());
    veil->show();
    veil->raise();
    veil_ = veil;

    auto* fade = new QVariantAnimation(this);
    fade->setDuration(kDurationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QVariantAnimation::valueChanged, veil,
            [veil](const QVariant& v) { veil->setOpacity(v.toReal()); });
    connect(fade, &QVariantAnimation::finished, veil, &QObject::deleteLater);
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tarvo
