/*
 * Signs in through a Google provider and trades the account's tokens at the workspace API for a
 * handoff code. signIn obtains the provider, signs out, signs in, posts the tokens and has
 * nativeAuthResultFromBody read the answer. Each step can end the run early with an outcome that
 * holds an error, or neither result nor error when the user cancelled. The provider is built on
 * first use and then kept for later sign-ins.
 */
#include "google_native_auth.h"

#include "base/json_member.h"
#include "config/tarvo_config.h"
#include "tarvo_build_config.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

// Kept out of the coroutine: GCC 12 miscompiles string literals in coroutine frames.
GoogleNativeAuthOutcome nativeAuthResultFromBody(const QByteArray& bytes,
                                                 const GoogleAccount& account,
                                                 const QString& callbackPath, const QString& host) {
    // Bytes that are not a JSON object give an empty object here, which ends in the incomplete
    // payload error below because there is no code.
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    const auto text = [&](const char* key) {
        return jsonText(body.value(QLatin1String(key)), JsonText::numbers).value_or(QString());
    };
    const QString code = text("code");
    // A member that is present wins even when its text is empty. With "email": "" in the answer
    // the account's address is not used, and the result is an error.
    const QString email = body.contains(QLatin1String("email")) ? text("email") : account.email;
    if (code.isEmpty() || email.isEmpty())
        return GoogleNativeAuthOutcome{
            std::nullopt,
            QCoreApplication::translate("tarvo::GoogleNativeAuth",
                                        "Server returned incomplete handoff payload")};
    GoogleNativeAuthResult result;
    result.email = email;
    result.code = code;
    // The name stays unset only when the answer lacks the member and the account has no display
    // name.
    if (body.contains(QLatin1String("name")))
        result.name = text("name");
    else if (!account.displayName.isEmpty())
        result.name = account.displayName;
    if (body.contains(QLatin1String("userId")))
        result.userId = text("userId");
    result.callbackPath =
        body.contains(QLatin1String("callbackPath")) ? text("callbackPath") : callbackPath;
    result.host = host;
    return GoogleNativeAuthOutcome{result, {}};
}

namespace {

QUrl nativeSignInUrl() {
    return QUrl(TarvoConfig::apiBaseUrl() + QStringLiteral("/api/v1/auth/google-native"));
}

HttpHeaders jsonHeaders() {
    return {{QByteArray("Content-Type"), QByteArray("application/json")},
            {QByteArray("Accept"), QByteArray("application/json")}};
}

} // namespace

// Only a null client id falls back to the build setting. An empty but non-null string is kept, and
// means that no provider is configured.
GoogleNativeAuth::GoogleNativeAuth(ProviderFactory factory, QString clientId)
    : factory_(std::move(factory))
    , clientId_(clientId.isNull() ? QString::fromUtf8(build::googleClientId)
                                  : std::move(clientId)) {}

// Returns the cached provider or tries to build one. A failed attempt is not cached, so the next
// call runs the factory again.
GoogleSignInProvider* GoogleNativeAuth::provider(QString* error) {
    if (google_)
        return google_.get();
    if (clientId_.trimmed().isEmpty() || !factory_) {
        *error = QStringLiteral("macos-browser-oauth");
        return nullptr;
    }
    google_ = factory_(clientId_.trimmed(), error);
    return google_.get();
}

QCoro::Task<GoogleNativeAuthOutcome> GoogleNativeAuth::signIn(QString callbackPath,
                                                              QString tenantSlug, QString host) {
    QString error;
    // The provider is built here if there is none yet, so signOut also runs before the very first
    // sign-in.
    if (GoogleSignInProvider* earlier = provider(&error))
        co_await earlier->signOut(); // a failure here is ignored
    // The call above may have left an error. It is cleared because a non-empty text after signIn
    // is taken as a failure of the sign-in.
    error.clear();
    GoogleSignInProvider* google = provider(&error);
    if (!google)
        co_return GoogleNativeAuthOutcome{std::nullopt, error};
    const auto account = co_await google->signIn(&error);
    // The error is checked before the account, so an error wins even if an account came with it.
    // No account and no error means the user cancelled.
    if (!error.isEmpty())
        co_return GoogleNativeAuthOutcome{std::nullopt, error};
    if (!account)
        co_return GoogleNativeAuthOutcome{};
    if (account->idToken.isEmpty()) {
        co_return GoogleNativeAuthOutcome{
            std::nullopt,
            QCoreApplication::translate(
                "tarvo::GoogleNativeAuth",
                "Google Sign-In returned no ID token. Check that serverClientId is the "
                "WEB OAuth client and the platform client is type iOS/Android (not "
                "WEB).")};
    }
    // A missing access token is sent as JSON null, not as an empty string.
    QJsonObject payload{{QStringLiteral("idToken"), account->idToken},
                        {QStringLiteral("accessToken"), account->accessToken.isEmpty()
                                                            ? QJsonValue()
                                                            : QJsonValue(account->accessToken)},
                        {QStringLiteral("tenantSlug"), tenantSlug},
                        {QStringLiteral("callbackPath"), callbackPath}};
    const QUrl url = nativeSignInUrl();
    const HttpHeaders headers = jsonHeaders();
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    // A token answer is a few kilobytes.
    http_.setBodyLimit(64 * 1024);
    const HttpResponse response = co_await http_.post(url, headers, body, 20000);
    // Status 0 with an error text is reported with that text. With a status present, the range
    // check below decides.
    if (!response.error.isEmpty() && response.status == 0)
        co_return GoogleNativeAuthOutcome{std::nullopt, response.error};
    if (response.status < 200 || response.status > 299) {
        // The body is inserted last, so a percent sign followed by a digit in it is not taken for
        // a placeholder.
        co_return GoogleNativeAuthOutcome{
            std::nullopt, QCoreApplication::translate("tarvo::GoogleNativeAuth",
                                                      "Native Google login failed (%1): %2")
                              .arg(response.status)
                              .arg(QString::fromUtf8(response.body))};
    }
    co_return nativeAuthResultFromBody(response.body, *account, callbackPath, host);
}

} // namespace tarvo
