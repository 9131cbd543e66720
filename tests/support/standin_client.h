#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkCookieJar>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

namespace tarvo::test {

struct StandinReply {
    int status = 0; // 0 when no HTTP answer came
    QString error;  // transport or TLS failure; empty when an answer came
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QList<QByteArray> headerValues(const QByteArray& name) const;
    const QJsonObject json() const; // const: lets tests chain ["a"]["b"]
    QJsonArray jsonArray() const;
    QString location() const;
};

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// HTTPS to the stand-in as the real hosts: `*.localhost` is sent to 127.0.0.1 (keeping the
// Host header and the TLS peer name), only the stand-in's CA is trusted, redirects are not
// followed by themselves, and cookies are kept per original host.
class StandinClient {
public:
    StandinClient(quint16 port, QList<QSslCertificate> caCertificates);
    ~StandinClient();
    StandinClient(const StandinClient&) = delete;
    StandinClient& operator=(const StandinClient&) = delete;

    StandinReply get(const QUrl& url, const RawHeaders& headers = {});
    StandinReply post(const QUrl& url, const QByteArray& body, const RawHeaders& headers = {});
    StandinReply send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                      const RawHeaders& headers = {});
    // GETs and follows same-scheme redirects (at most 10); stops at a redirect to another
    // scheme (tarvo://) and reports where it stopped in `lastUrl`.
    StandinReply follow(const QUrl& url, QUrl* lastUrl = nullptr);

    QNetworkCookieJar& cookies() { return *jar_; }
    void clearCookies();
    // Trusting the stand-in (and nothing else), for tests that build their own requests.
    static QSslConfiguration trustingConfiguration(const QList<QSslCertificate>& ca);

private:
    quint16 port_;
    QList<QSslCertificate> ca_;
    std::unique_ptr<QNetworkAccessManager> nam_;
    std::unique_ptr<QNetworkCookieJar> jar_;
};

// Plain HTTP to the control API.
StandinReply controlRequest(quint16 controlPort, const QByteArray& method, const QString& path,
                            const QJsonValue& body = QJsonValue::Undefined);

} // namespace tarvo::test
