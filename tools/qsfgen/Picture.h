#pragma once
// The generated pictures: a moving scene with the camera number and the
// time drawn large, as planar 4:2:0.

#include <cstdint>
#include <string>
#include <vector>

namespace qsfgen {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> planes;   // Y, then Cb, then Cr

    uint8_t* Luma() { return planes.data(); }
    uint8_t* Cb() { return planes.data() + width * height; }
    uint8_t* Cr() { return Cb() + (width / 2) * (height / 2); }
    const uint8_t* Luma() const { return planes.data(); }
    const uint8_t* Cb() const { return planes.data() + width * height; }
    const uint8_t* Cr() const { return Cb() + (width / 2) * (height / 2); }
};

// Draws the picture of `camera` (counted from 1) at `frame`, with the
// clock text ("09:15:02") below the camera text.
void DrawPicture(Picture& picture, int camera, int frame, const std::string& clock);

Picture MakePicture(int width, int height);

} // namespace qsfgen
