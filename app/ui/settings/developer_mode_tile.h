#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;

namespace tarvo {

class DaypartController;
namespace platform {
class PreferenceStore;
}

// The one switch between production and the local development stack. It follows the setting
// wherever it is changed; its owner hears of a change only after the setting was stored.
class DeveloperModeTile : public QWidget {
    Q_OBJECT
public:
    DeveloperModeTile(DaypartController* daypart, platform::PreferenceStore* store,
                      std::function<void(bool on)> onChanged, QWidget* parent = nullptr);

    QString subtitle() const;
    void toggle();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    QPointer<DaypartController> daypart_;
    QPointer<platform::PreferenceStore> store_;
    std::function<void(bool)> onChanged_;
    QLabel* icon_;
    QLabel* subtitle_;
    QCheckBox* switch_;
};

} // namespace tarvo
