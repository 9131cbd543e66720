#pragma once

#include "engine/engine_context.h"

#include <QWidget>

namespace tarvo {

// The application object: owns the app-wide controllers and shows the home screen.
class TarvoApp : public QWidget {
    Q_OBJECT
public:
    TarvoApp(const engine::EngineContext& context, QWidget* parent = nullptr);

private:
    engine::EngineContext context_;
};

} // namespace tarvo
