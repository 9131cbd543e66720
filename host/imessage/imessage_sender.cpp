/*
 * Turns an address and a body into an AppleScript for Messages.app and runs it through the shared
 * runner. A send normalizes and checks its input first, then tries two script styles in turn, and
 * reports the outcome as a map. Permission to automate Messages is asked for separately with a
 * small script of its own. That answer is kept under a mutex, while a send changes no member and
 * takes no lock here.
 */
#include "imessage_sender.h"

#include "apple_script_runner.h"
#include "base/imessage_address.h"

#include <QTextBoundaryFinder>

namespace tarvo::host {

using engine::Value;

namespace {

// Counted in user-perceived characters, not in the UTF-16 units of QString::size().
constexpr int maxBodyCharacters = 1500;
// What the system answers when it cannot say (the target is not running, or there is no system).
constexpr int statusUnknownCode = -600;

bool isLineSpace(QChar c) {
    return c.isSpace();
}

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLineSpace(text.at(begin)))
        ++begin;
    while (end > begin && isLineSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Stops once the count passes `stopAfter`, so the result is at most one more than it: with 1500, a
// huge text gives 1501, enough to know it is too long without walking the rest.
qsizetype characterCount(const QString& text, qsizetype stopAfter) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1 && count <= stopAfter)
        ++count;
    return count;
}

QString escaped(QString text) {
    // Backslashes go first. In the other order the backslash put before a quote would itself be
    // doubled, and the quote would end the AppleScript literal early.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return text;
}

} // namespace

IMessageSender::IMessageSender(std::shared_ptr<const AppleScriptRunner> runner)
    : runner_(std::move(runner)) {}

// Takes raw text and escapes both values itself, so callers must not escape them beforehand.
QString IMessageSender::sendScript(const QString& address, const QString& body, ScriptStyle style) {
    const QString a = escaped(address);
    const QString b = escaped(body);
    if (style == ScriptStyle::Participant) {
        return QStringLiteral("tell application \"Messages\"\n"
                              "  set targetService to 1st account whose service type = iMessage\n"
                              "  set targetBuddy to participant \"") +
               a + QStringLiteral("\" of targetService\n  send \"") + b +
               QStringLiteral("\" to targetBuddy\nend tell");
    }
    return QStringLiteral("tell application \"Messages\"\n"
                          "  set svc to first service whose service type is iMessage\n"
                          "  send \"") +
           b + QStringLiteral("\" to buddy \"") + a + QStringLiteral("\" of svc\nend tell");
}

Value::Map IMessageSender::send(const QString& address, const QString& body) const {
    const QString to = normalizeIMessageAddress(address);
    const QString text = trimmed(body);
    const auto failure = [](const QString& error) {
        return Value::Map{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    };
    // Tested after normalizing and trimming, so a body of nothing but spaces is refused before a
    // script runs.
    if (to.isEmpty())
        return failure(QStringLiteral("Address required"));
    if (text.isEmpty())
        return failure(QStringLiteral("Message body required"));
    // There are never more characters than UTF-16 units, so a short text skips the walk. 1000
    // emoji of two units each have size 2000 but count as 1000 and pass.
    if (text.size() > maxBodyCharacters &&
        characterCount(text, maxBodyCharacters) > maxBodyCharacters)
        return failure(QStringLiteral("body too long (max 1500)"));

    std::optional<QString> lastError;
    // The second style runs only when the first fails. The later error message wins, but a failure
    // without a message leaves the earlier one in place.
    for (const ScriptStyle style : {ScriptStyle::Participant, ScriptStyle::Buddy}) {
        const ScriptOutcome outcome = runner_->run(sendScript(to, text, style));
        if (outcome.ok) {
            return Value::Map{{QStringLiteral("ok"), true},
                              {QStringLiteral("address"), to},
                              {QStringLiteral("method"), QStringLiteral("apple-script")},
                              {QStringLiteral("result"), outcome.result}};
        }
        if (outcome.errorMessage)
            lastError = outcome.errorMessage;
    }
    Value::Map result =
        failure(lastError.value_or(QStringLiteral("Messages.app did not accept the send")));
    // Failures of a script carry the normalized address; those of the input checks above do not.
    result.insert(QStringLiteral("address"), to);
    return result;
}

// Only code 0 sets "granted". A code not listed here reads "unknown" but is still passed on in
// "code".
Value::Map IMessageSender::automationStatusMap(int code) {
    QString status = QStringLiteral("unknown");
    if (code == 0)
        status = QStringLiteral("granted");
    else if (code == -1744)
        status = QStringLiteral("notDetermined");
    else if (code == -1743)
        status = QStringLiteral("denied");
    return Value::Map{{QStringLiteral("granted"), code == 0},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("code"), code}};
}

bool IMessageSender::canSend() const {
    return runner_->available();
}

Value::Map IMessageSender::automationStatus() const {
    return automationAnswer(false);
}

Value::Map IMessageSender::refreshAutomationStatus() const {
    return automationAnswer(true);
}

Value::Map IMessageSender::automationAnswer(bool askAgain) const {
    // Held while osascript runs, so callers at the same moment share one question.
    const std::lock_guard lock(automationMutex_);
    if (askAgain)
        automation_.reset();
    if (automation_)
        return *automation_;
    // Returned without being stored, so the next call looks at the runner again.
    if (!runner_->available())
        return automationStatusMap(statusUnknownCode);
    // Asking Messages for its name needs the same Apple-event permission a send does.
    const ScriptOutcome outcome =
        runner_->run(QStringLiteral("tell application id \"com.apple.MobileSMS\" to get name"));
    // A refusal is kept just like a grant, and stays the answer until a refresh clears it. A
    // failure without a code counts as -600 and is kept too.
    automation_ =
        automationStatusMap(outcome.ok ? 0 : outcome.errorCode.value_or(statusUnknownCode));
    return *automation_;
}

} // namespace tarvo::host
