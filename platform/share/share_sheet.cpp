#include "share_sheet.h"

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

ShareResult ShareSheet::share(const ShareRequest& request, QWidget* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {QStringLiteral("unavailable"), QStringLiteral("no widget application")};
    if (!observer_ && !hasUsableDisplay())
        return {QStringLiteral("unavailable"),
                QStringLiteral("no display (%1)").arg(QGuiApplication::platformName())};

    UrlLauncher fallbackLauncher;
    UrlLauncher& launcher = launcher_ ? *launcher_ : fallbackLauncher;
    // On the heap: the parent may close while the dialog runs, and would then delete it.
    QPointer<ShareDialog> dialog = new ShareDialog(request, launcher, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    placeOver(*dialog, parent);
    if (observer_)
        observer_(*dialog);
    dialog->exec();
    if (!dialog)
        return {QStringLiteral("dismissed"), QStringLiteral("closed with its window")};
    const ShareDialog::Choice choice = dialog->choice();
    delete dialog;

    switch (choice) {
    case ShareDialog::Choice::Copied:
        return {QStringLiteral("success"), QStringLiteral("copy")};
    case ShareDialog::Choice::Emailed:
        return {QStringLiteral("success"), QStringLiteral("mail")};
    case ShareDialog::Choice::None:
        break;
    }
    return {QStringLiteral("dismissed"), QStringLiteral("dismissed")};
}

} // namespace tarvo::platform
