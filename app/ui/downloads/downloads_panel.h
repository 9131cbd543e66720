#pragma once

#include "ui/downloads/download_list.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tarvo {

class DaypartController;

// The list of downloads over the page's corner: each with its progress, a way to cancel it,
// where it went, or why it failed.
class DownloadsPanel : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& path)> showInFolder;
        std::function<void()> close;
    };

    DownloadsPanel(DownloadList* list, Actions actions, DaypartController* daypart,
                   QWidget* parent = nullptr);

    // The status line of an entry: "1.2 MB of 4 MB", "Done · 4 MB", "Failed: ...".
    static QString statusText(const DownloadList::Entry& entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        QLabel* name = nullptr;
        QLabel* status = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* show = nullptr;
    };

    void addRow(int id);
    void updateRow(int id);
    void rebuild();

    QPointer<DownloadList> list_;
    Actions actions_;
    QVBoxLayout* rows_ = nullptr;
    QLabel* empty_ = nullptr;
    QHash<int, Row> rowsById_;
};

} // namespace tarvo
