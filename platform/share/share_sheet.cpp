#include "share_sheet.h"

#include "platform/dialog/dialog_outcome.h"
#include "platform/launcher/url_launcher.h"
#include "share_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

namespace tarvo::platform {

namespace {

bool hasUsableDisplay() {
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// A modal sheet belongs to its window: centred on it, kept on that screen. (The origin
// rectangle a page gives is often the whole page, whose bottom edge is the screen's.)
void placeOver(QDialog& dialog, QWidget* parent) {
    QWidget* window = parent ? parent->window() : nullptr;
    if (!window)
        return;
    // Its final size, with the style applied, before it is placed.
    dialog.ensurePolished();
    dialog.adjustSize();
    const QRect windowFrame(window->mapToGlobal(QPoint(0, 0)), window->size());
    QRect frame(QPoint(0, 0), dialog.size());
    frame.moveCenter(windowFrame.center());
    if (QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(qBound(area.left(), frame.left(), area.right() - frame.width()));
        frame.moveTop(qBound(area.top(), frame.top(), area.bottom() - frame.height()));
    }
    dialog.move(frame.topLeft());
}

} // namespace

namespace {

// Kept out of the coroutine: GCC 12 miscompiles string literals in coroutine frames.
ShareResult unavailable(const QString& why) {
    return {QStringLiteral("unavailable"), why};
}

ShareResult outcome(std::optional<ShareDialog::Choice> choice) {
    if (!choice)
        return {QStringLiteral("dismissed"), QStringLiteral("closed with its window")};
    switch (*choice) {
    case ShareDialog::Choice::Copied:
        return {QStringLiteral("success"), QStringLiteral("copy")};
    case ShareDialog::Choice::Emailed:
        return {QStringLiteral("success"), QStringLiteral("mail")};
    case ShareDialog::Choice::None:
        break;
    }
    return {QStringLiteral("dismissed"), QStringLiteral("dismissed")};
}

} // namespace

QCoro::Task<ShareResult> ShareSheet::share(ShareRequest request, QPointer<QWidget> parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        co_return unavailable(QString::fromLatin1("no widget application"));
    if (!observer_ && !hasUsableDisplay())
        co_return unavailable(QString::fromLatin1("no display (") +
                              QGuiApplication::platformName() + u')');

    QPointer<UrlLauncher> launcher = launcher_;
    auto fallbackLauncher = std::make_unique<UrlLauncher>();
    // On the heap: the parent may close while the dialog is open, and would then delete it.
    QPointer<ShareDialog> dialog =
        new ShareDialog(request, launcher ? *launcher : *fallbackLauncher, parent.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    placeOver(*dialog, parent.data());
    if (observer_)
        observer_(*dialog);
    const bool finished = (co_await openAndAwait(dialog.data())).has_value();
    std::optional<ShareDialog::Choice> choice;
    if (finished && dialog)
        choice = dialog->choice();
    delete dialog.data();
    co_return outcome(choice);
}

} // namespace tarvo::platform
