#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CRecordParser;

namespace qarn::clarifex {

// Reads `count` bytes at the reading position; the number read.
using ReadBytes = std::function<std::size_t(std::uint8_t* out, std::size_t count)>;

// The file header and the header objects it announces, read whole from the
// start of a recording (the reading position must be 0). Empty when the
// block is missing, larger than the file or than any recording's.
std::vector<std::uint8_t> ReadHeaderBlock(const ReadBytes& read, std::uint32_t fileLength);

// Parses the block object after object until `onObject` (given each
// object's kind) returns false. False when an object's length does not fit.
bool ParseHeaderObjects(CRecordParser& parser, std::vector<std::uint8_t>& block,
                        const std::function<bool(std::uint32_t kind)>& onObject);

} // namespace qarn::clarifex
