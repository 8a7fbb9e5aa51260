#pragma once

#include "Codecs/NorvatCodec/NorvatCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qarn::clarifex {

// Turns the decoder's planar 4:2:0 pictures into bottom-up 24-bit BGR with
// the display's two routines: the table routine (full range) or the fast one
// (video range, widths a multiple of 8). Each converter picks its routine
// once, from the processor unless told, and owns one 16-byte aligned buffer
// of width x height x 4 bytes that every conversion overwrites.
class YuvToRgbConverter {
public:
    enum class Routine { FromProcessor, Table, Fast };

    explicit YuvToRgbConverter(Routine routine = Routine::FromProcessor);

    // Replaces the buffer with one for width x height, its picture bytes
    // black. 1, or 0 when the size is not positive or memory runs out.
    int Prepare(int width, int height);

    // Converts one picture into the buffer, stores the buffer's address in
    // *out and returns it. A picture larger than the prepared size, missing
    // planes or (on the fast routine) a width that is not a multiple of 8 or
    // a chroma row shorter than width / 2 convert nothing and give null.
    std::uint8_t* Convert(int width, int height, int chromaRowLength, const YuvPlanes& planes, std::uint8_t** out);

    bool UsesFastRoutine() const { return m_fast; }
    const std::uint8_t* Buffer() const { return m_buffer; }

private:
    bool m_fast;
    std::unique_ptr<std::uint8_t[]> m_storage;
    std::uint8_t* m_buffer = nullptr;
    std::size_t m_capacity = 0; // bytes of picture the buffer holds (width x height x 4)
};

} // namespace qarn::clarifex
