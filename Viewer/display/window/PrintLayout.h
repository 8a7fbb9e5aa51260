#pragma once

// The arithmetic of a printed channel picture: the size the picture prints
// at, where it goes on the logical page of 750 x 1000 units, where the other
// elements go, and the date and time pictures of the page's lines.

#include "Viewer/state/PixelRect.h"

#include <string>

namespace qarn::display {

inline constexpr int kPrintPageWidth = 750;
inline constexpr int kPrintPageHeight = 1000;

struct PrintSizeInput {
    int width = 0;
    int height = 0;
    int zoomLevel = 0;       // the active zoom level
    int windowZoomSteps = 0; // how often the window was grown
    int nativeSize = 1;      // the play state's native-size option
    int screenMode = 1;
};

struct PrintSize {
    int width = 0;
    int height = 0;
    bool operator==(const PrintSize&) const = default;
};

// The printed size of a picture (one field of a full picture prints at full
// height; zoomed, grown or small single-channel pictures print enlarged).
PrintSize PrintedSize(const PrintSizeInput& in);

// The picture's place on the logical page.
PixelRect PrintedPictureRect(const PrintSize& size);

// The long-date picture with "(ddd)" appended when it shows no day name.
std::string PrintDatePicture(const std::string& longDate);
// The time picture with every run of "h" made "hh".
std::string PrintTimePicture(const std::string& time);

} // namespace qarn::display
