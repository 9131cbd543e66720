#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace tarvo::standin {

struct Escalation {
    QString id;
    QString userEmail; // whom it asks; matched case-insensitively
    QString userId;
    QString actorLabel;
    QString bodyPreview;
    QString channelSlug; // empty: none
    QString createdAt;
    QString ackedAt; // empty: not acknowledged

    QJsonObject toJson() const;
};

class EscalationStore {
public:
    // Reads a control-API object; "id" and "createdAt" are made when missing.
    std::variant<Escalation, QString> add(const QJsonObject& fields, const QString& defaultEmail,
                                          const QString& defaultUserId);
    QList<Escalation> forUser(const QString& email, const QString& userId, bool unackedOnly,
                              int limit) const;
    // The acknowledged item; none when no such item belongs to the user.
    std::optional<Escalation> ack(const QString& id, const QString& email, const QString& userId);
    void clear() { items_.clear(); }
    QList<Escalation> all() const { return items_; }

private:
    static bool belongsTo(const Escalation& e, const QString& email, const QString& userId);
    QList<Escalation> items_;
    int nextId_ = 1;
};

} // namespace tarvo::standin
