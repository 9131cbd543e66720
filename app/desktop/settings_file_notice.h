#pragma once

#include "platform/files/file_write.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tarvo {

class DaypartController;

namespace platform {
class PreferenceStore;
}

// Tells the user when the settings file was damaged at the start, and, once a run, when it
// cannot be written. Changes hold for the run either way; the notice says so.
class SettingsFileNotice : public QObject {
    Q_OBJECT
public:
    SettingsFileNotice(platform::PreferenceStore* store, QWidget* window,
                       DaypartController* daypart, QObject* parent = nullptr);

    // The start's report, when there is something to say. Call once the window is up.
    void start();

    // What was said last, for whoever needs to repeat it.
    QString lastMessage() const { return lastMessage_; }

    // "… these settings were reset: your sign-in, your chosen space."
    static QString recoveredText(const platform::PreferenceStore& store);
    static QString saveFailedText(platform::WriteProblem problem, const QString& detail,
                                  const QString& path);

private:
    void say(const QString& message);

    QPointer<platform::PreferenceStore> store_;
    QPointer<QWidget> window_;
    QPointer<DaypartController> daypart_;
    bool toldSaveFailure_ = false;
    QString lastMessage_;
};

} // namespace tarvo
