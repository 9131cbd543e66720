#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QWebEngineNotification;
class QWebEngineProfile;

namespace tarvo {

// The notifications pages of a browsing profile raise, handed to the app's own alerts. A click
// on the alert goes back to the page, whose handler opens the right place; closing it tells
// the page too.
class WebNotifications : public QObject {
    Q_OBJECT
public:
    // Shows an alert with `id`; without one, page notifications are closed at once.
    using Presenter = std::function<void(const QString& title, const QString& body, int id)>;

    // The notifications of `profile`, made on first call.
    static WebNotifications* of(QWebEngineProfile* profile);
    ~WebNotifications() override;

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // The alert `id` was clicked: false when no page notification has that id (any more).
    bool click(int id);
    int shownCount() const { return int(shown_.size()); }

    // Alert ids of page notifications count from here, clear of the app's own.
    static constexpr int kFirstId = 1 << 20;
    // The payload of the alert `id`, and the id in a payload (0 when it is not one of these).
    static QString payloadFor(int id);
    static int idFromPayload(const QString& payload);

private:
    explicit WebNotifications(QWebEngineProfile* profile);
    void present(std::unique_ptr<QWebEngineNotification> notification);

    Presenter presenter_;
    std::map<int, std::unique_ptr<QWebEngineNotification>> shown_;
    int nextId_ = kFirstId;
};

} // namespace tarvo
