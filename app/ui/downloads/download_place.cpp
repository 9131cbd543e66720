#include "ui/downloads/download_place.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace tarvo::downloads {

DownloadList::PlaceChooser askingPlaceChooser(std::function<bool()> ask,
                                              std::function<QWidget*()> parent) {
    return [ask = std::move(ask),
            parent = std::move(parent)](const QString& proposed) -> std::optional<QString> {
        if (!ask || !ask())
            return proposed;
        // Modal: the engine drops a download that is neither taken nor refused before its
        // request returns.
        const QString chosen = QFileDialog::getSaveFileName(
            parent ? parent() : nullptr,
            QCoreApplication::translate("tarvo::downloads", "Save download as"), proposed);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
}

} // namespace tarvo::downloads
