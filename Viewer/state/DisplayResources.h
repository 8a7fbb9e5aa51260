#pragma once

// The application's shared display resources: the tool flags that the view's
// tool buttons set, the pictures the video windows and the printed page show
// and the window cursors (owned by DisplayPictures of the Qt target beside
// this one, each may be null), the overlay and print fonts, and the print
// title and labels.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class CDibImage;
struct DisplayCursors;

struct DisplayFont {
    std::string family = "DejaVu Sans";
    int pixelSize = 12;
};

struct DisplayResources {
    std::atomic<int32_t> zoomTool{0};
    std::atomic<int32_t> panTool{0};
    std::atomic<int32_t> thirdTool{0};

    // The no-video picture (resource 132) and the printed page's pictures.
    const CDibImage* noVideo = nullptr;
    const CDibImage* printHeader = nullptr;
    const CDibImage* printFooter = nullptr;
    const CDibImage* printLogo = nullptr;
    // The window cursors (a Qt record); none: the windows' standard set.
    const DisplayCursors* cursors = nullptr;

    DisplayFont overlayFont;
    DisplayFont printFont{"DejaVu Sans", 16};
    std::string printTitle;
    std::array<std::string, 4> printLabels;
};
