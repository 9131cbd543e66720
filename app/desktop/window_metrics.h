#pragma once

#include "morvena_device_context.h"

#include <QPointer>
#include <QWidget>

namespace tarvo {

// The main window's size and pixel ratio for the analytics client, and word when either
// changes.
class WindowMetrics : public MorvenaWindowMetrics {
    Q_OBJECT
public:
    explicit WindowMetrics(QWidget* window, QObject* parent = nullptr);
    std::optional<MorvenaViewport> viewport() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};

} // namespace tarvo
