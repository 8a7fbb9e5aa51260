#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace qarn::decoders {

// Width and height from the first start-of-frame marker of a JPEG picture.
std::optional<std::pair<int, int>> JpegPictureSize(const std::uint8_t* bytes, std::size_t size);

} // namespace qarn::decoders
