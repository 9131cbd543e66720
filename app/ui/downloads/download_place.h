#pragma once

#include "ui/downloads/download_list.h"

#include <functional>

class QWidget;

namespace tarvo::downloads {

// Whether each download asks where to save the file (off unless the user turns it on).
inline constexpr char askWhereToSaveKey[] = "tarvo.downloads.askWhereToSave";

// Asks where to save each download with a save dialog over `parent()`, while `ask()` says so;
// otherwise a download goes where it would. Cancelling the dialog drops the download.
DownloadList::PlaceChooser askingPlaceChooser(std::function<bool()> ask,
                                              std::function<QWidget*()> parent);

} // namespace tarvo::downloads
