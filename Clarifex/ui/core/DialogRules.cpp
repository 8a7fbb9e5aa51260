/*
 * Holds the main dialog's decisions as plain functions without widgets or stored state: skin
 * language and file, available commands, caption texts, seek steps and window placement. Each
 * result depends on the arguments alone, apart from SeekTarget, which asks the caller's frame
 * lookup.
 */
#include "Clarifex/ui/core/DialogRules.h"

#include <array>
#include <cstdio>

namespace qarn::clarifex {

namespace {

struct LanguageRow {
    std::uint32_t lcid;
    std::string_view code;
    int index;
};

constexpr std::array<LanguageRow, 16> kLanguages{{
    {1042, "KOR", 0}, {1033, "USA", 1}, {1028, "CHN", 2},  {2052, "TPE", 3},  {1041, "JPN", 4},  {1029, "CZ", 5},
    {1030, "DAN", 6}, {1043, "DUT", 7}, {3082, "ESP", 8},  {1036, "FRA", 9},  {1031, "GER", 10}, {1040, "ITA", 11},
    {1035, "FIN", 12}, {1049, "RUS", 13}, {1046, "POR", 14}, {2058, "MEX", 15},
}};

} // namespace

// 1041 gives JPN with index 4; an unlisted language id falls back to USA with index 1.
SkinLanguage SkinLanguageOf(std::uint32_t lcid)
{
    for (const LanguageRow& row : kLanguages)
        if (row.lcid == lcid)
            return {row.code, row.index};
    return {"USA", 1};
}

std::string SkinFilePath(std::string_view exeFolder, const SkinLanguage& language)
{
    // No separator is added, so exeFolder must end in a backslash: "C:\App\" with USA gives
    // "C:\App\Skin\I_USA.xml".
    return std::string(exeFolder) + "Skin\\I_" + std::string(language.code) + ".xml";
}

CommandStates AvailableCommands(bool browse, bool recordingOpen)
{
    CommandStates states;
    states.save = states.print = states.copy = states.option = recordingOpen;
    states.close = browse && recordingOpen;
    states.open = browse;
    return states;
}

bool DeinterlaceAllowed(int width, int height)
{
    // Only an exact match passes; 480 x 640 or 720 x 240 is refused.
    constexpr std::array<std::array<int, 2>, 5> kFrames{{{640, 480}, {704, 576}, {704, 480}, {720, 576}, {720, 480}}};
    for (const auto& size : kFrames)
        if (size[0] == width && size[1] == height)
            return true;
    return false;
}

// Strips a leading camera number from 1 to 16 and its point: "3.Lobby" becomes "Lobby". "17.Gate",
// "A.Gate" and ".Gate" come back whole.
std::string CameraName(std::string_view title)
{
    const std::size_t dot = title.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 2)
        return std::string(title);
    int number = 0;
    for (char c : title.substr(0, dot)) {
        if (c < '0' || c > '9')
            return std::string(title);
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 16 ? std::string(title.substr(dot + 1)) : std::string(title);
}

// 5 March 2024 on channel 3 with title "3.Lobby" gives "03-05-2024 Ch. 3 : Lobby".
std::string InformationText(int year, int month, int day, int channel, std::string_view title)
{
    char head[64];
    std::snprintf(head, sizeof head, "%02d-%02d-%04d Ch. %d : ", month, day, year, channel);
    return head + CameraName(title);
}

std::optional<std::uint32_t> SeekTarget(ScrollCode code, std::uint32_t position, std::uint32_t minimum,
                                        std::uint32_t maximum, std::uint32_t thumb, const FrameLookup& frames)
{
    switch (code) {
    case ScrollCode::LineLeft:
    case ScrollCode::PageLeft:
        // Besides stopping at the start, this keeps the unsigned position - 1 from wrapping round
        // at zero.
        if (position <= minimum)
            return std::nullopt;
        return frames(position - 1, 0);
    case ScrollCode::LineRight:
    case ScrollCode::PageRight:
        if (position >= maximum)
            return std::nullopt;
        return frames(position, 1);
    case ScrollCode::ThumbPosition:
        // The thumb value goes to the lookup as it is, without a check against minimum and
        // maximum.
        return frames(thumb, 0);
    default:
        return std::nullopt;
    }
}

std::string PreviewTime(std::uint32_t ms)
{
    char text[32];
    // 3723004 ms gives "01:02:03.004". Hours are not wrapped at 24 and may take more than two
    // digits.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u,
                  ms % 1000u);
    return text;
}

WindowRect KeepOnWorkArea(WindowRect proposed, const WindowRect& workArea)
{
    const int width = proposed.right - proposed.left;
    const int height = proposed.bottom - proposed.top;
    // One dimension smaller than the work area is enough to keep the proposed size; otherwise the
    // window falls back to 800 x 600 at the origin.
    const bool smaller = height < workArea.bottom - workArea.top || width < workArea.right - workArea.left;
    if (!smaller)
        return {0, 0, 800, 600};
    auto moveBy = [&](int dx, int dy) {
        proposed.left += dx;
        proposed.right += dx;
        proposed.top += dy;
        proposed.bottom += dy;
    };
    // The order settles conflicts. With a work area bottom of 1040, a window from 0 to 1100 is
    // raised by 60 and then lowered again, so its top edge stays visible. Sideways the right edge
    // is corrected last and wins.
    if (proposed.bottom > workArea.bottom)
        moveBy(0, workArea.bottom - proposed.bottom);
    if (proposed.top < 0)
        moveBy(0, -proposed.top);
    if (proposed.left < 0)
        moveBy(-proposed.left, 0);
    if (proposed.right > workArea.right)
        moveBy(workArea.right - proposed.right, 0);
    return proposed;
}

} // namespace qarn::clarifex
