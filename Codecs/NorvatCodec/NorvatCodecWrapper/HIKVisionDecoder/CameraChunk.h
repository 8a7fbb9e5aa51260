#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Reading the chunks of the camera maker's stream as the recorder stores them.

// Bytes to skip at the start of a chunk: a repeated block (the 8 bytes at
// the start found again 8 to 32 bytes on), then up to 32 bytes before the
// frame-header marker pair 00 00 0B 1F 00 00 0B 1F. The marker pair itself
// stays: the playback library takes the frame header with the data.
size_t CameraFrameHeaderSkip(std::span<const uint8_t> chunk);

// "IMKH" or "4HKH" at the start.
bool StartsWithCameraFileHeader(std::span<const uint8_t> chunk);

struct CameraPictureSize {
    uint16_t width;
    uint16_t height;
};

// The picture size from the file header of a stream's first chunk: at the
// chunk when it starts with the header, else 32 bytes in, after the
// frame-header skip; uint16 width at 28 and height at 30. Nothing when the
// chunk is too short for it or a side is 0 or odd.
std::optional<CameraPictureSize> ReadCameraPictureSize(std::span<const uint8_t> chunk);
