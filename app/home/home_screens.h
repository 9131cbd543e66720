#pragma once

class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

namespace tarvo {

class DaypartController;
class HomeController;
class HomePresenter;
namespace platform {
class PreferenceStore;
}

struct HomeScreenContext {
    HomeController* controller = nullptr;
    // Where the settings page and the shortcuts window open.
    HomePresenter* presenter = nullptr;
    DaypartController* daypart = nullptr;
    platform::PreferenceStore* store = nullptr;
};

// Screens built afresh from the controller's state; they keep none of their own.
QWidget* buildWelcomePanel(const HomeScreenContext& context);
QWidget* buildSignedInHome(const HomeScreenContext& context);
// While the browser sign-in runs: what to do in the browser, "Open the browser again", "Cancel".
QWidget* buildSigningInPanel(const HomeScreenContext& context);
// The frame: title bar with the mode badge, actions and the "More" menu, over `body`.
QWidget* buildHomeFrame(const HomeScreenContext& context, QWidget* body);

// "v1.4.2 (37)", then " · " and the platform once it is known.
QString homeVersionLine(const HomeController& controller);
// The controller's status line under `parent`, in the accent colour, as plain text; none when
// there is no status.
QLabel* buildHomeStatusLine(const HomeController& controller, DaypartController* daypart,
                            QWidget* parent);
// The column of a centred panel in the auth shell: `content` named `objectName`, the brand mark
// on top.
QVBoxLayout* authPanelColumn(QWidget* content, const QString& objectName,
                             DaypartController* daypart);

} // namespace tarvo
