#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace tarvo {

class DaypartController;
class TarvoMark;
class TarvoWordmark;

// The brand row of title bars: the mark, then the wordmark over an optional one-line subtitle.
class TarvoBrandTitle : public QWidget {
    Q_OBJECT
public:
    explicit TarvoBrandTitle(const QString& subtitle = {}, DaypartController* controller = nullptr,
                             QWidget* parent = nullptr);

    QString subtitle() const { return subtitle_; }
    void setSubtitle(const QString& subtitle);
    // What the subtitle shows after eliding to the space it has.
    QString shownSubtitle() const;

    TarvoMark* mark() const { return mark_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void elide();

    QPointer<DaypartController> controller_;
    QString subtitle_;
    TarvoMark* mark_;
    TarvoWordmark* wordmark_;
    QLabel* subtitleLabel_;
};

} // namespace tarvo
