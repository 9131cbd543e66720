#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace tarvo {

// Which push distributor receives TARVO's push endpoint. The one the user chose is used; with
// one running and none chosen, that one; with several and none chosen, none until the user picks
// here. A program's name never decides it.
class PushDistributorSection : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The distributors' bus names running now; none when the bus did not answer.
        std::function<QCoro::Task<std::optional<QStringList>>()> list;
        std::function<QString()> chosen;
        std::function<void(const QString& name)> choose;
    };

    explicit PushDistributorSection(Actions actions, QWidget* parent = nullptr);

    // Asks for the running distributors again and shows them.
    QCoro::Task<> reload();
    // The line above the choices.
    QString note() const;

private:
    void showRunning(const std::optional<QStringList>& running);
    void showNote(const std::optional<QStringList>& running);

    Actions actions_;
    QLabel* note_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QButtonGroup* group_ = nullptr;
};

} // namespace tarvo
