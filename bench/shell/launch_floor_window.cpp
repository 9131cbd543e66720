// The floor for launch to painted home: a minimal Qt window of the app's size that marks its
// first paint, after the flush, as the app marks its home.

#include "floor_mark.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FloorWindow : public QWidget {
protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !marked_) {
            marked_ = true;
            QTimer::singleShot(0, this, [] { tarvo::bench::printFloorMark("home"); });
        }
        return handled;
    }

private:
    bool marked_ = false;
};

} // namespace

int main(int argc, char** argv) {
    tarvo::bench::printFloorMark("main");
    QApplication app(argc, argv);
    tarvo::bench::printFloorMark("application");
    FloorWindow window;
    window.resize(1280, 840);
    window.show();
    return app.exec();
}
