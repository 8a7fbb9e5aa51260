/*
 * Reads the program's arguments in two ways: as one joined line holding a start time and channel
 * at fixed columns, and as single parameters that set flags. A parsed start time can then be
 * packed into two integers.
 */
#include "Viewer/shell/core/StartLine.h"

#include <chrono>

namespace qarn::shell {
namespace {

// The decimal value of line[at, at + width), nullopt unless all digits.
std::optional<int> Field(std::string_view line, size_t at, size_t width)
{
    int value = 0;
    for (const char c : line.substr(at, width)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string JoinStartArguments(std::span<const char* const> argumentsAfterProgram)
{
    std::string line;
    for (size_t i = 0; i < argumentsAfterProgram.size(); ++i) {
        if (i > 0)
            line += ' ';
        // A null argument adds no text but keeps its blank, so the later columns do not depend on
        // it being skipped.
        line += argumentsAfterProgram[i] != nullptr ? argumentsAfterProgram[i] : "";
    }
    return line;
}

std::optional<StartTime> ParseStartTime(std::string_view line)
{
    if (line.size() != kStartLineLength)
        return std::nullopt;
    // Fields are taken by column only; the characters between them are not examined.
    const auto year = Field(line, 0, 4);
    const auto month = Field(line, 5, 2);
    const auto day = Field(line, 8, 2);
    const auto hour = Field(line, 11, 2);
    const auto minute = Field(line, 14, 2);
    const auto second = Field(line, 17, 2);
    const auto channel = Field(line, 20, 2);
    if (!year || !month || !day || !hour || !minute || !second || !channel)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // date.ok() refuses days the calendar lacks, such as 30 February, and months outside 1 to 12.
    if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59 || *channel < 1 ||
        *channel > kMaxChannels)
        return std::nullopt;
    // The line counts channels from 1, StartTime from 0.
    return StartTime{*year, *month, *day, *hour, *minute, *second, *channel - 1};
}

PackedStart PackStartTime(const StartTime& start)
{
    // Decimal packing: 5 March 2024, 14:07:09, channel index 2 gives 20240305 and 14070902. The
    // channel has two digits, so an index above 99 would run into the seconds.
    return {start.year * 10000 + start.month * 100 + start.day,
            start.hour * 1000000 + start.minute * 10000 + start.second * 100 + start.channel};
}

void ApplyStartParameter(StartFlags& flags, std::string_view parameter)
{
    // One leading switch character is dropped, so "/1", "-1" and "1" act alike.
    if (!parameter.empty() && (parameter.front() == '/' || parameter.front() == '-'))
        parameter.remove_prefix(1);
    if (parameter.empty())
        return;
    // Only the first remaining character counts: "10" acts as "1".
    switch (parameter.front()) {
    case '0':
        flags = {};
        break;
    case '1':
        flags = {1, 0};
        break;
    case '2':
        flags = {0, 1};
        break;
    default:
        // Unlike the cases above, this leaves the other flag as earlier parameters set it.
        flags.formatEnabled = 0;
        break;
    }
}

StartFlags ParseStartFlags(std::span<const char* const> argumentsAfterProgram)
{
    StartFlags flags;
    // Applied in order, so the later one wins: "/1 /2" ends as {0, 1}. A null argument changes
    // nothing.
    for (const char* argument : argumentsAfterProgram)
        ApplyStartParameter(flags, argument != nullptr ? argument : "");
    return flags;
}

} // namespace qarn::shell
