#pragma once

#include <QObject>

namespace tarvo {

// The shell page driven through a web-view double: start, page events, policy effects, probe,
// banner, sign-in, error pane, page channels, share, brief and shortcuts.
class WorkspaceShellPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startsAtRedeemPageWithChannels();
    void spinnerWaitsBeforeTurning();
    void finishedPagesReportPathAndProbe();
    void probeFailureReportsUnhealthy();
    void policyEffects();
    void bannerRaisedOnceByProbes();
    void signInTwiceStartsOnce();
    void failedNativeSignInTakesBrowserRoad();
    void errorPaneUntilNextPageStart();
    void nuggetChannelStagesNugget();
    void shareVariants();
    void briefOfEmptyPageAsksNothing();
    void briefCutsLongPageText();
    void briefShowsHostError();
    void shortcutsOpenChannels();
    void signedOutPaneAfterAnOutage();
    void handoffOnlyForCodesItWasGiven();
    void browserSignInInFlightCanBeReopened();
    void menuKeysDoWhatTheirItemsSay();
    void goHomeLeavesTheShell();
    void updateBannerSitsAboveThePage();
    void showInFolderWithoutAFileManagerOpensTheFolder();
    void rendererCrashReloadsOnceThenShowsPane();
    void rendererCrashUnderAPaneLeavesItToItsButton();
    void failedLoadRetriesWithGrowingBackOff();
    void retryWaitsForTheNetworkToComeBack();
    void noRetryUnderTheSignedOutOrCrashPane();
};

} // namespace tarvo
