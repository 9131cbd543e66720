#include "standin_state.h"

#include "tarvo_build_config.h"

namespace tarvo::standin {

StandinState::StandinState(StandinHosts h)
    : hosts(std::move(h)) {
    const QString orgDomain = QString::fromUtf8(build::defaultOrgDomain);
    users = {{QStringLiteral("u-ada"), QStringLiteral("ada@") + orgDomain,
              QStringLiteral("Ada Lovelace")},
             {QStringLiteral("u-grace"), QStringLiteral("grace@acme.dev"),
              QStringLiteral("Grace Hopper")}};
    // Has to run after the users are filled in, since demoUser() takes the first entry of that
    // list.
    seed();
}

std::optional<DemoUser> StandinState::userById(const QString& id) const {
    for (const DemoUser& u : users) {
        if (u.id == id)
            return u;
    }
    return std::nullopt;
}

// The given address is trimmed and compared without regard to case, so " ADA@..." still finds the
// user.
std::optional<DemoUser> StandinState::userByEmail(const QString& email) const {
    for (const DemoUser& u : users) {
        if (u.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return u;
    }
    return std::nullopt;
}

// Hosts, users and port stay as they are: they come from the build and the running listener. The
// code lifetime is put back separately from clearing the codes, and seed() runs after
// escalations.clear(), which would otherwise wipe the seeded entries.
void StandinState::reset() {
    codes.clear();
    codes.setTtlSeconds(OneTimeCodes::defaultTtlSeconds);
    sessions.clear();
    escalations.clear();
    overrides.clear();
    log.clear();
    pushTokens = {};
    analyticsEvents = {};
    analyticsBatches.clear();
    analyticsFailure.reset();
    manifest.reset();
    seed();
}

QString StandinState::originOf(const QString& host) const {
    const QString origin = QStringLiteral("https://") + host;
    return port == 443 ? origin : origin + u':' + QString::number(port);
}

void StandinState::seed() {
    // Two open escalations so the demo's inbox has something to show.
    const DemoUser& ada = demoUser();
    escalations.add(
        {{QStringLiteral("id"), QStringLiteral("esc-seed-1")},
         {QStringLiteral("actorLabel"), QStringLiteral("Hermes")},
         {QStringLiteral("bodyPreview"),
          QStringLiteral("^escalation Deploy of billing-api is waiting for your approval.")},
         {QStringLiteral("channelSlug"), QStringLiteral("ops")}},
        ada.email, ada.id);
    escalations.add({{QStringLiteral("id"), QStringLiteral("esc-seed-2")},
                     {QStringLiteral("actorLabel"), QStringLiteral("Grace Hopper")},
                     {QStringLiteral("bodyPreview"),
                      QStringLiteral("Can you sign off the Q3 roadmap before the board call?")}},
                    ada.email, ada.id);
}

} // namespace tarvo::standin
