#pragma once

#include "platform/launcher/url_launcher.h"
#include "platform/links/link_listener.h"
#include "support/standin_client.h"
#include "support/standin_fixture.h"

#include <QTimer>
#include <QUrlQuery>

namespace tarvo::test {

// The system browser of a test: follows the stand-in's sign-in with ?auto=1 and hands the
// resulting tarvo:// link to the app as the system would.
class StandinBrowser : public platform::UrlLauncher {
public:
    StandinBrowser(StandinFixture& standin, platform::LinkListener& links)
        : standin_(standin)
        , links_(links) {}
    QList<QUrl> opened;

    bool launch(const QUrl& url) override {
        if (!isAllowedScheme(url))
            return false;
        opened << url;
        QUrl login = url;
        QUrlQuery query(login);
        query.addQueryItem(QStringLiteral("auto"), QStringLiteral("1"));
        login.setQuery(query);
        login.setPort(standin_.port() == 443 ? -1 : standin_.port());
        auto client = standin_.client();
        QUrl last;
        const auto reply = client->follow(login, &last);
        // The browser stops where the site hands over to another scheme: the app's link.
        const QUrl handedOver(reply.location());
        if (handedOver.scheme() == QLatin1String("tarvo"))
            last = handedOver;
        if (last.scheme() == QLatin1String("tarvo"))
            QTimer::singleShot(0, &links_, [this, last] { links_.deliver(last); });
        return true;
    }

private:
    StandinFixture& standin_;
    platform::LinkListener& links_;
};

} // namespace tarvo::test
