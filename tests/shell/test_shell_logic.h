#pragma once

#include <QObject>

namespace tarvo {

// The shell's pure decisions: start URI, navigation policy, probe reading, page share, nuggets.
class ShellLogicTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startUri_data();
    void startUri();
    void navigationPolicy_data();
    void navigationPolicy();
    void sessionProbe_data();
    void sessionProbe();
    void pageShare_data();
    void pageShare();
    void nuggetParser_data();
    void nuggetParser();
    void nuggetNesting();
    void nuggetStageLayout();
    void styleSheetHasEighteenLines();
    void pageTitle_data();
    void pageTitle();
    void loadErrorText_data();
    void loadErrorText();
    void nativeSignInReply_data();
    void nativeSignInReply();
};

} // namespace tarvo
