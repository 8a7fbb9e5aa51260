#pragma once
// What the search engine needs of its video window. Each call takes the
// window's draw lock itself; the engine holds none of its own locks but the
// per-picture one around them.

#include "Trovix/engine/SearchArea.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::trovix {

// A decoded 4:2:0 picture, valid during the call.
struct PicturePlanes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
};

// What a saved or printed picture is stamped with.
struct RecordingStamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class ISearchVideoWindow {
public:
    virtual ~ISearchVideoWindow() = default;

    virtual void SetPictureSize(int width, int height, int chromaWidth, int chromaHeight) = 0;
    // Shows the picture.
    virtual void SetFrame(const PicturePlanes& picture) = 0;
    // The picture as bottom-up BGR rows (width x height x 3 bytes), valid
    // until the next call.
    virtual const uint8_t* ConvertFrame(const PicturePlanes& picture) = 0;
    virtual void Redraw() = 0;
    // The rectangles drawn over the window (320 x 240 units).
    virtual std::vector<AreaRect> SearchRects() const = 0;

    // Picture output; false when it failed.
    virtual bool SaveImage(const std::string& path, bool bitmap) = 0;
    virtual bool Print(const RecordingStamp& stamp, int camera, const std::string& title) = 0;
};

} // namespace qarn::trovix
