#pragma once

#include <cstdint>
#include <span>

namespace hikplay {

// What a piece of input may carry in front of its stream bytes: the
// recorder's 16-byte frame block (00 00 0B 1F 00 00 0B 1F, size, 4 bytes),
// then the maker's 40-byte file header ("IMKH" or "4HKH"). Both are dropped.
std::span<const uint8_t> StripInputPrefix(std::span<const uint8_t> data);

} // namespace hikplay
