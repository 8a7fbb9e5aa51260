#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of the recorder's 16-byte blocks in front of a frame's coded data:
// a doubled block, for Motion JPEG (kind 1) a start-of-image marker repeated
// 16 bytes on, and a frame header 00 00 0B 1F 00 00 0B 1F; for H.263 (kinds 2
// and 3), anything that is not H.263 before the first picture start code.
// Each test is made where the previous one left off and only on bytes that
// are there.
size_t ChunkHeaderLength(const uint8_t* data, size_t length, int32_t kind);
