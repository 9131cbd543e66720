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
// where it went (to open it or show it in its folder), or why it failed (to try it again).
class DownloadsPanel : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& path)> showInFolder;
        std::function<void(const QString& path)> open;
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
        QPushButton* open = nullptr;
        QPushButton* show = nullptr;
        QPushButton* retry = nullptr;
    };

    void addRow(int id);
    QPushButton* addButton(const QString& text, const char* name, QWidget* row,
                           std::function<void(const DownloadList::Entry&)> action, int id);
    void updateRow(int id);
    void rebuild();

    QPointer<DownloadList> list_;
    Actions actions_;
    QVBoxLayout* rows_ = nullptr;
    QLabel* empty_ = nullptr;
    QHash<int, Row> rowsById_;
};

} // namespace tarvo
