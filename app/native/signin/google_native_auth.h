#pragma once

#include "native/http/http_client.h"

#include <QString>
#include <memory>
#include <optional>

namespace tarvo {

struct GoogleAccount {
    QString email;
    QString displayName;
    QString idToken;
    QString accessToken;
};

// The device's own Google sign-in. No provider is configured on this desktop (its client
// identifier is an empty build setting), so the browser road is taken.
class GoogleSignInProvider {
public:
    virtual ~GoogleSignInProvider() = default;
    virtual QCoro::Task<bool> signOut() = 0;
    // nullopt when the user cancelled; `error` set when it failed.
    virtual QCoro::Task<std::optional<GoogleAccount>> signIn(QString* error) = 0;
};

struct GoogleNativeAuthResult {
    QString email;
    QString code;
    std::optional<QString> name;
    std::optional<QString> userId;
    QString callbackPath;
    QString host;
};

struct GoogleNativeAuthOutcome {
    std::optional<GoogleNativeAuthResult> result; // none and no error: cancelled
    QString error;
};

// The platform's answer to a native sign-in, read leniently: numbers count as their text.
GoogleNativeAuthOutcome nativeAuthResultFromBody(const QByteArray& body,
                                                 const GoogleAccount& account,
                                                 const QString& callbackPath, const QString& host);

class GoogleNativeAuth {
public:
    using ProviderFactory = std::function<std::unique_ptr<GoogleSignInProvider>(
        const QString& clientId, QString* error)>;

    // The default factory has no provider to build and fails with "macos-browser-oauth".
    explicit GoogleNativeAuth(ProviderFactory factory = {}, QString clientId = {});

    bool hasIosClientConfigured() const { return !clientId_.trimmed().isEmpty(); }
    QCoro::Task<GoogleNativeAuthOutcome> signIn(QString callbackPath, QString tenantSlug,
                                                QString host);

private:
    GoogleSignInProvider* provider(QString* error);

    ProviderFactory factory_;
    QString clientId_;
    std::unique_ptr<GoogleSignInProvider> google_;
    HttpClient http_;
};

} // namespace tarvo
