#pragma once

#include "Codecs/NorvatCodec/NorvatCodec.h"

#include <cstdint>
#include <memory>
#include <mutex>

// An owned copy of a 4:2:0 picture: the luma plane and two quarter planes.
struct PictureCopy {
    std::unique_ptr<std::uint8_t[]> luma, cb, cr;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t value = 0;

    // Copies the planes of a width x height picture.
    void CopyFrom(const YuvPlanes& planes, std::uint16_t pictureWidth, std::uint16_t pictureHeight);
    YuvPlanes Planes() const { return {luma.get(), cb.get(), cr.get()}; }
    bool IsEmpty() const { return !luma; }
};

// One decoded picture held between the decode thread and the render queues'
// worker, under a lock of its own.
class PictureSlot {
public:
    void Fill(const YuvPlanes& planes, std::uint16_t width, std::uint16_t height, std::int32_t value);
    // Copies the picture into `out` (replacing what it held); false when the
    // slot is empty.
    bool Take(PictureCopy& out);
    void Clear();
    bool HasPicture();

private:
    std::mutex m_lock;
    PictureCopy m_picture;
};
