#pragma once
// The program's start line: the arguments after the program name joined by
// single blanks, the optional start date, time and channel it carries
// ("2009-05-06 13:45:30 03"), the two start flags that each argument sets,
// and the packing of a start time into the two numbers of the hand-off.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qarn::shell {

// argv[1..] joined by single blanks; empty without arguments.
std::string JoinStartArguments(std::span<const char* const> argumentsAfterProgram);

struct StartTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int channel = 0; // zero-based
};

inline constexpr size_t kStartLineLength = 22;
inline constexpr int kMaxChannels = 32;

// The start time of a line of exactly 22 characters: year at 0-3, month
// 5-6, day 8-9, hour 11-12, minute 14-15, second 17-18, one-based channel
// 20-21; the separators between them are not examined. Every field must be
// decimal digits, the date a real calendar date, the time of day valid and
// the channel 1..32; anything else is no start time.
std::optional<StartTime> ParseStartTime(std::string_view line);

// The two numbers of the hand-off: wParam = YYYYMMDD,
// lParam = HHMMSS * 100 + zero-based channel.
struct PackedStart {
    int32_t wParam = 0;
    int32_t lParam = 0;
};
PackedStart PackStartTime(const StartTime& start);

// The flags the start parameters set, 0 at start.
struct StartFlags {
    int formatEnabled = 0; // '1': the backup dialog's disc-format buttons
    int startParam2 = 0;   // '2'
};

// One parameter, a leading '/' or '-' removed, by its first character:
// '0' clears both; '1' sets formatEnabled and clears startParam2; '2' the
// reverse; anything else clears formatEnabled. An empty parameter changes
// nothing.
void ApplyStartParameter(StartFlags& flags, std::string_view parameter);

// Every argument in order; later ones override earlier ones.
StartFlags ParseStartFlags(std::span<const char* const> argumentsAfterProgram);

} // namespace qarn::shell
