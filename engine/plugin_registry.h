#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tarvo::engine {

// The platform plug-ins the host registers, by name, in registration order. App looks them up by
// name and casts to the interface it expects; the registry does not own them.
class PluginRegistry : public QObject {
    Q_OBJECT
public:
    explicit PluginRegistry(QObject* parent = nullptr)
        : QObject(parent) {}

    void registerPlugin(const QString& name, QObject* plugin);
    QObject* plugin(const QString& name) const;
    template <typename T> T* get(const QString& name) const {
        return qobject_cast<T*>(plugin(name));
    }
    QStringList names() const;

private:
    QList<std::pair<QString, QPointer<QObject>>> plugins_;
};

} // namespace tarvo::engine
