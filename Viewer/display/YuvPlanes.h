#pragma once

#include <cstdint>

// The three planes of one decoded 4:2:0 picture: luma, then the two chroma
// planes of half width and half height. The planes belong to whoever hands
// the record over; the record only points at them.
struct YuvPlanes {
    std::uint8_t* y = nullptr;
    std::uint8_t* cb = nullptr;
    std::uint8_t* cr = nullptr;
};
