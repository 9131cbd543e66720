#pragma once

#include "engine/engine_context.h"

#include <QWidget>

#include <memory>

namespace tarvo {

class NativeMenuBridge;

// The application object: owns the app-wide controllers and shows the home screen.
class TarvoApp : public QWidget {
    Q_OBJECT
public:
    TarvoApp(const engine::EngineContext& context, QWidget* parent = nullptr);
    ~TarvoApp() override;

private:
    engine::EngineContext context_;
    std::unique_ptr<NativeMenuBridge> nativeMenu_;
};

} // namespace tarvo
