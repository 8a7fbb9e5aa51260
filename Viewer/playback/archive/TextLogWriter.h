#pragma once
// The writing half of the day-log format, for the sample-archive generator
// and tests: the signature, an empty extra header, then the lines, each
// followed by CR LF and scrambled with the key when one is given.

#include <optional>
#include <string>
#include <vector>

namespace qarn::playback {

// The file's bytes; empty optional when a line is too long for the format
// (over 98 bytes) or holds a CR or LF.
std::optional<std::string> BuildTextLog(const std::vector<std::string>& lines, const std::string& key);

} // namespace qarn::playback
