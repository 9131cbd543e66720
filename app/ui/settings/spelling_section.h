#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;

namespace tarvo {

class SettingSwitch;

// "Spelling" on the settings page: one row per installed dictionary, several may be on. A change
// that could not be kept flips back and says so.
class SpellingSection : public QWidget {
    Q_OBJECT
public:
    struct Dictionary {
        QString language; // "en-US"
        QString name;     // "English (United States)"
    };
    struct Choices {
        QList<Dictionary> installed;
        // The languages spell checked now.
        std::function<QStringList()> checked;
        // Whether the new choice was kept.
        std::function<bool(const QStringList& languages)> choose;
    };

    explicit SpellingSection(Choices choices, QWidget* parent = nullptr);

private:
    void changed(SettingSwitch* row, bool on);

    Choices choices_;
    QList<QPair<QString, SettingSwitch*>> rows_;
    QLabel* problem_ = nullptr;
};

} // namespace tarvo
