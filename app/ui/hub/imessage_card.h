#pragma once

#include "native/imessage/imessage_host_status.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tarvo {

class DaypartController;
class ElidedPathLabel;

// The hub's iMessage card: what the host says of itself, its switch, buttons and account mode,
// and the recent threads. It shows values and reports presses; the page makes the calls.
class IMessageCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> probe;
        std::function<void()> grant;
        std::function<void()> chooseDatabase;
        std::function<void()> testSend;
        std::function<void(bool on)> setEnabled;
        std::function<void(IMessageAccountMode mode)> setAccountMode;
        std::function<void()> revealPassword;
        std::function<void()> copyPassword;
        std::function<void()> newPassword;
        std::function<void()> keepPasswordInConfig;
    };

    IMessageCard(DaypartController* daypart, Actions actions, QWidget* parent = nullptr);

    void show(const std::optional<IMessageHostStatus>& status,
              const QList<IMessageChatPreview>& chats);

    QCheckBox* enableSwitch() const { return switch_; }
    // The password in the clear until hidden again; empty hides it.
    void setRevealedPassword(const QString& password);
    QString shownPassword() const;
    // How the last test send went, beside its button.
    void showTestOutcome(const QString& text);

private:
    DaypartController* daypart_;
    Actions actions_;
    QLabel* hostPill_;
    QLabel* summary_;
    QLabel* diskChip_;
    QLabel* automationChip_;
    QLabel* accountChip_;
    QWidget* databaseRow_;
    ElidedPathLabel* databasePath_;
    QPushButton* testSend_;
    QCheckBox* switch_;
    QLabel* switchSubtitle_;
    QLabel* testOutcome_;
    QPushButton* dedicated_;
    QPushButton* personal_;
    QLabel* password_;
    QPushButton* reveal_;
    QLabel* storage_;
    QPushButton* keepInConfig_;
    bool revealed_ = false;
    QWidget* threads_;
    QVBoxLayout* threadLines_;
};

} // namespace tarvo
