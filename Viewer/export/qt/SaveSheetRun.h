#pragma once
// The view's Partial_Save: the sheet "Copy Video to CD" with the own-format
// page "Copy Video" first, the still-image page and, unless saving as MPEG
// is turned off, the clip page, run modally.

#include "Viewer/export/qt/SavePage.h"

namespace qarn::exportqt {

struct SaveSheetOptions {
    bool clipPage = true;
    bool ownPage = true;
    // Called once the sheet is shown (tests look at and drive it).
    std::function<void(class clsSaveSheet& sheet)> shown;
};

void RunSaveSheet(QWidget* parent, SavePageServices services, const SaveSheetOptions& options);

} // namespace qarn::exportqt
