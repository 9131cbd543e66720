/*
 * Decides which device and notification features a page gets and reports each decision to the
 * engine. request() denies unsupported features and origins that fail mayAsk(), reuses a choice
 * kept in the store, and otherwise queues the request by host and feature while one question is
 * open. The reply is stored first and then given to the whole queue. Decisions reach the engine
 * through answer(), which defers them to a later turn of the event loop.
 */
#include "web/site_permissions.h"

#include "config/tarvo_config.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

namespace tarvo {

namespace {

bool mayAsk(const QUrl& origin) {
    return origin.scheme() == QLatin1String("https") && TarvoConfig::isAllowedInAppUri(origin);
}

} // namespace

SitePermissions::SitePermissions(QString storePath, QWebEnginePage* page)
    : QObject(page)
    , store_(std::move(storePath))
    , page_(page) {}

QString SitePermissions::featureName(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::Notifications:
        return QStringLiteral("notifications");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("microphone");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("camera");
    // Kept apart from the two single names: a stored choice for the microphone alone does not
    // settle a request for both.
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("microphone-camera");
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("screen");
    case QWebEnginePage::Geolocation:
    case QWebEnginePage::MouseLock:
        break;
    }
    // An empty name makes request() refuse without a question; a feature the switch does not list
    // ends here too.
    return {};
}

QString SitePermissions::question(const QString& host, const QString& name) {
    QString what;
    if (name == QLatin1String("notifications"))
        what = QStringLiteral("show notifications");
    else if (name == QLatin1String("screen"))
        what = QStringLiteral("share your screen");
    else if (name == QLatin1String("microphone-camera"))
        what = QStringLiteral("use your microphone and camera");
    else
        what = QStringLiteral("use your ") + SiteSettingsStore::featureTitle(name).toLower();
    return QStringLiteral("Allow ") + host + QStringLiteral(" to ") + what + u'?';
}

void SitePermissions::request(const QUrl& origin, QWebEnginePage::Feature feature) {
    const QString name = featureName(feature);
    if (name.isEmpty() || !mayAsk(origin)) {
        answer(origin, feature, false);
        return;
    }
    const QString host = origin.host();
    // A kept refusal counts as well: the optional then holds false, and the user is not asked
    // again.
    if (const std::optional<bool> kept = store_.permission(host, name)) {
        answer(origin, feature, *kept);
        return;
    }
    const QString key = host + u' ' + name;
    auto& queue = waiting_[key];
    // Queued before asking, because an asker may reply at once and the callback answers only what
    // is in the queue.
    queue.append({origin, feature});
    if (queue.size() > 1)
        return;
    ++asked_;
    const QPointer<SitePermissions> self(this);
    askUser(question(host, name), [self, key, host, name](bool allowed) {
        // The dialog belongs to the view's window, not to this object, so the reply can come after
        // this object is gone.
        if (!self)
            return;
        self->store_.setPermission(host, name, allowed);
        // Taking the list also removes the key; a leftover entry would make the size check above
        // swallow a later request.
        const auto answered = self->waiting_.take(key);
        for (const auto& [o, f] : answered)
            self->answer(o, f, allowed);
    });
}

void SitePermissions::answer(const QUrl& origin, QWebEnginePage::Feature feature, bool allowed) {
    if (!page_)
        return;
    // On the next turn: an answer given inside the engine's own request call can be lost, and
    // the page then waits for good.
    QTimer::singleShot(0, page_, [page = page_, origin, feature, allowed] {
        if (page)
            page->setFeaturePermission(origin, feature,
                                       allowed ? QWebEnginePage::PermissionGrantedByUser
                                               : QWebEnginePage::PermissionDeniedByUser);
    });
}

void SitePermissions::askUser(const QString& text, std::function<void(bool)> done) {
    if (asker_) {
        asker_(text, std::move(done));
        return;
    }
    auto* view = page_ ? qobject_cast<QWebEngineView*>(QWebEngineView::forPage(page_)) : nullptr;
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("TARVO"), text,
                                QMessageBox::NoButton, view ? view->window() : nullptr);
    box->setObjectName(QStringLiteral("tarvo.web.permissionQuestion"));
    box->setInformativeText(QStringLiteral("You can change this later in Settings."));
    QPushButton* allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Don't allow"), QMessageBox::RejectRole);
    box->setDefaultButton(allow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Closed any way but "Allow" counts as a refusal, so the page is never left waiting.
    connect(box, &QMessageBox::finished, box,
            [box, allow, done = std::move(done)] { done(box->clickedButton() == allow); });
    // Returns at once; the reply comes later through the finished signal.
    box->open();
}

} // namespace tarvo
