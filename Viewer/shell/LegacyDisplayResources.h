#pragma once
// The main view's drawing resources in the form layout (no skin loaded):
// the background bitmap 137, the pictures the video windows draw and print
// (DisplayPictures, pointed at by `shared`), the cursors, the fonts and the
// five label texts of the language. The tool flags the playback and display
// cores read live in `shared`.

#include "Viewer/state/DisplayResources.h"
#include "Viewer/state/qt/DisplayPictures.h"

#include <QCursor>
#include <QFont>
#include <QImage>

#include <array>
#include <memory>
#include <string>

namespace qarn::lang {
class StringTable;
}
namespace qarn::platform {
class Volumes;
}

namespace qarn::shell {

struct ShellDisplayResources {
    DisplayResources shared;
    QImage background;
    std::unique_ptr<DisplayPictures> pictures;
    QCursor cursor701;
    QCursor cursor700;
    QCursor cursor104;
    QCursor helpCursor;
    QFont boldFont1;
    QFont boldFont2;
    QFont textFont;
    std::array<std::string, 5> labels; // 59397, 59399, 59400, 59401, 59402
};

struct LegacyResourceInputs {
    const lang::StringTable& strings;
    const platform::Volumes& volumes;
    std::string programFolder; // Windows form, "C:\QarnTech\Bin"
    int fontSize = 11;         // profile "Options" / "FontSize"
};

// Fills `resources`; false when a logo file was missing or unfit (the
// picture then comes from the program's own bitmaps). Never shows a message.
bool LoadLegacyDisplayResources(ShellDisplayResources& resources, const LegacyResourceInputs& inputs);

} // namespace qarn::shell
