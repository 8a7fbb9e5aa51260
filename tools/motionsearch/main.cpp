// motionsearch: searches one channel's recordings of a day for motion in an
// area, headless, with the motion search program's engine and analytics
// server.
//
//   motionsearch --drive D --date YYYYMMDD --channel N --area l,t,r,b
//                [--sensitivity S] [--quick] [--password P] [--list]
//
// The area is in the video window's 320 x 240 units. Channels count from 1,
// as the viewer shows them. Each row found is a tab-separated line: start,
// end and comment as the result list shows them, then start and end in ms
// of day. --list prints the day's files in order with their start and end.
// Status 0 when the search ran to its end, 1 when the day has no recording
// or the search was refused (wrong password, no analytics server), 2 on a
// bad command line.

#include "tools/motionsearch/DaySearch.h"

#include "Platform/Volumes.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using qarn::trovix::AreaRect;

using motionsearch::DaySearchRequest;

constexpr int kMostChannels = 32;

const char kUsage[] =
    "usage: motionsearch --drive D --date YYYYMMDD --channel N --area l,t,r,b\n"
    "                    [--sensitivity S] [--quick] [--password P] [--list]\n"
    "  --drive D          drive letter A to Z (mapped by drives.ini or QARN_DRIVES)\n"
    "  --date YYYYMMDD    a calendar date\n"
    "  --channel N        1 to 32, as the viewer counts channels\n"
    "  --area l,t,r,b     rectangle in the video window's 320 x 240 units:\n"
    "                     0 <= l < r <= 320, 0 <= t < b <= 240\n"
    "  --sensitivity S    0 to 100 (default 100)\n"
    "  --quick            key frames only\n"
    "  --password P       the password of a protected camera\n"
    "  --list             the day's files of the channel, no search\n"
    "Status: 0 searched, 1 no recording or search refused, 2 bad command line.\n";

struct Options {
    DaySearchRequest request;
    bool haveArea = false;
    bool help = false;
    std::string error; // what is wrong with the command line
};

// A whole decimal number within [low, high].
bool ReadInt(const std::string& text, int low, int high, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = int(v);
    return true;
}

bool ParseArea(const std::string& text, AreaRect& area)
{
    int values[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',', at) : text.size();
        if (comma == std::string::npos || !ReadInt(text.substr(at, comma - at), 0, i % 2 ? 240 : 320, values[i]))
            return false;
        at = comma + 1;
    }
    area = {values[0], values[1], values[2], values[3]};
    return area.left < area.right && area.top < area.bottom;
}

bool IsCalendarDate(const std::string& date)
{
    int year = 0, month = 0, day = 0;
    if (date.size() != 8 || !ReadInt(date.substr(0, 4), 1970, 2099, year) || !ReadInt(date.substr(4, 2), 1, 12, month) ||
        !ReadInt(date.substr(6, 2), 1, 31, day))
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// One option and its value; false with the reason in `options.error`.
bool ParseOption(const std::string& name, const std::string& value, Options& options)
{
    DaySearchRequest& o = options.request;
    int number = 0;
    if (name == "--drive") {
        if (value.size() != 1 || !std::isalpha(static_cast<unsigned char>(value[0]))) {
            options.error = "--drive takes one letter, A to Z";
            return false;
        }
        o.drive = char(std::toupper(static_cast<unsigned char>(value[0])));
    } else if (name == "--date") {
        if (!IsCalendarDate(value)) {
            options.error = "--date takes a calendar date as YYYYMMDD";
            return false;
        }
        o.date = value;
    } else if (name == "--channel") {
        if (!ReadInt(value, 1, kMostChannels, number)) {
            options.error = "--channel takes 1 to 32";
            return false;
        }
        o.channel = number - 1;
    } else if (name == "--area") {
        options.haveArea = ParseArea(value, o.area);
        if (!options.haveArea) {
            options.error = "--area takes l,t,r,b with 0 <= l < r <= 320 and 0 <= t < b <= 240";
            return false;
        }
    } else if (name == "--sensitivity") {
        if (!ReadInt(value, 0, 100, number)) {
            options.error = "--sensitivity takes 0 to 100";
            return false;
        }
        o.sensitivity = number;
    } else if (name == "--password") {
        o.password = value;
    } else {
        options.error = "unknown option " + name;
        return false;
    }
    return true;
}

bool Parse(int argc, char** argv, Options& options)
{
    DaySearchRequest& o = options.request;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        }
        if (arg == "--quick") {
            o.quick = true;
        } else if (arg == "--list") {
            o.listOnly = true;
        } else if (i + 1 >= argc) {
            options.error = arg + " needs a value";
            return false;
        } else if (!ParseOption(arg, argv[++i], options)) {
            return false;
        }
    }
    if (o.drive == 0 || o.date.empty() || o.channel < 0) {
        options.error = "--drive, --date and --channel are needed";
        return false;
    }
    if (!o.listOnly && !options.haveArea) {
        options.error = "--area is needed to search";
        return false;
    }
    return true;
}

// A drive letter without a folder, or a folder that is not there, is not a
// day without recordings.
bool DriveIsThere(char drive)
{
    const qarn::platform::Volumes& volumes = qarn::platform::Volumes::Instance();
    const auto mapped = volumes.GetDrive(drive);
    if (!mapped) {
        std::fprintf(stderr, "Drive %c: is not mapped to a folder (drives.ini or QARN_DRIVES).\n", drive);
        return false;
    }
    if (!volumes.FolderExists(std::string(1, drive) + ":\\")) {
        std::fprintf(stderr, "The folder of drive %c: does not exist.\n", drive);
        return false;
    }
    return true;
}

int Run(const DaySearchRequest& o)
{
    if (!DriveIsThere(o.drive))
        return 1;
    const motionsearch::DaySearchResult result = motionsearch::SearchDay(o);
    switch (result.outcome) {
    case motionsearch::DaySearchOutcome::NoRecording:
        std::fprintf(stderr, "No recording of channel %d on %c: for %s.\n", o.channel + 1, o.drive, o.date.c_str());
        return 1;
    case motionsearch::DaySearchOutcome::Refused:
        std::fprintf(stderr, "The search of channel %d did not run to its end.\n", o.channel + 1);
        return 1;
    case motionsearch::DaySearchOutcome::Done:
        break;
    }
    for (const qarn::trovix::RecordingFileEntry& e : result.files)
        std::printf("%s\t%u\t%u\n", e.path.c_str(), e.start, e.end);
    for (const qarn::trovix::ResultRow& row : result.rows)
        std::printf("%s\t%s\t%s\t%u\t%u\n", row.start.c_str(), row.end.c_str(), row.comment.c_str(), row.item.start,
                    row.item.end);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "motionsearch: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return Run(options.request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "motionsearch: %s\n", e.what());
        return 3;
    }
}
