#pragma once
// Small text helpers of the archive: printf-style formatting of the layout's
// fixed patterns and fixed-position number reads. ASCII case changes are the
// platform's (Platform/Text.h), included here for every user.

#include "Platform/Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace qarn::playback {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The unsigned decimal number made of `count` digits at `offset`; empty
// when the text is too short or a character there is no digit.
std::optional<int> DigitsAt(std::string_view text, size_t offset, size_t count);

// A whole text read as a signed decimal number ("-300", " 60"); empty when
// it holds anything else.
std::optional<long> ParseInteger(std::string_view text);

} // namespace qarn::playback
