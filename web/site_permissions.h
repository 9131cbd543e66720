#pragma once

#include "ui/web/site_settings_store.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>

namespace tarvo {

// Which device and notification features a page may use. Only the product's own hosts may ask;
// the user is asked once per host and feature, natively, and the answer is kept. Any other host
// is refused without a question.
class SitePermissions : public QObject {
    Q_OBJECT
public:
    // Puts `question` to the user and calls `answer` once with the choice; dismissing refuses.
    using Asker = std::function<void(const QString& question, std::function<void(bool)> answer)>;

    SitePermissions(QString storePath, QWebEnginePage* page);

    // The kept name of a feature; empty for features the app never grants.
    static QString featureName(QWebEnginePage::Feature feature);
    // "Allow tarvo.acme.com to use your microphone?"
    static QString question(const QString& host, const QString& featureName);

    // Without one, a dialog on the page's view asks.
    void setAsker(Asker asker) { asker_ = std::move(asker); }
    void request(const QUrl& origin, QWebEnginePage::Feature feature);
    int questionsAsked() const { return asked_; }

private:
    void answer(const QUrl& origin, QWebEnginePage::Feature feature, bool allowed);
    void askUser(const QString& question, std::function<void(bool)> answer);

    SiteSettingsStore store_;
    QPointer<QWebEnginePage> page_;
    Asker asker_;
    // Requests waiting on an open question, by "host feature": one question answers them all.
    QHash<QString, QList<std::pair<QUrl, QWebEnginePage::Feature>>> waiting_;
    int asked_ = 0;
};

} // namespace tarvo
