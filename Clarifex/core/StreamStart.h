#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qarn::clarifex {

// Whether the first video payload of a recording looks decodable: one of
// the known stream starts; for the Motion JPEG class also a JPEG start. A
// payload of any other class is always taken.
bool IsAcceptableFirstPayload(std::span<const std::uint8_t> payload, bool motionJpegClass);

// The 16-byte MPEG-4 configuration header for the first frame: the
// payload's own when it starts with one, else the row of the size table that
// fits the picture, in both cases carrying the picture's width and height.
std::array<std::uint8_t, 16> Mpeg4ConfigHeader(std::span<const std::uint8_t> payload, std::uint16_t width,
                                               std::uint16_t height);

// The bytes put in front of the first frame: `length` bytes (the recording's
// configuration length, up to 255) of the header, zeros past its 16.
std::vector<std::uint8_t> ConfigurationBytes(const std::array<std::uint8_t, 16>& header, std::size_t length);

} // namespace qarn::clarifex
