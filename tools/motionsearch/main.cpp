// motionsearch: searches one channel's recordings of a day for motion in an
// area, headless, with the motion search program's engine and analytics
// server.
//
//   motionsearch --drive D --date YYYYMMDD --channel N --area l,t,r,b
//                [--sensitivity S] [--quick] [--password P] [--list]
//
// The area is in the video window's 320 x 240 units. Each row found is a
// tab-separated line: start, end and comment as the result list shows them,
// then start and end in ms of day. --list prints the day's files in order
// with their start and end. Status 1 when the day has no recording, 2 on a
// bad command line.

#include "tools/motionsearch/DaySearch.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using qarn::trovix::AreaRect;

using motionsearch::DaySearchRequest;

struct Options {
    DaySearchRequest request;
    bool haveArea = false;
};

bool ParseArea(const char* text, AreaRect& area)
{
    return std::sscanf(text, "%d,%d,%d,%d", &area.left, &area.top, &area.right, &area.bottom) == 4 &&
           area.left < area.right && area.top < area.bottom;
}

bool Parse(int argc, char** argv, Options& options)
{
    DaySearchRequest& o = options.request;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            o.quick = true;
        } else if (arg == "--list") {
            o.listOnly = true;
        } else if (!hasValue) {
            return false;
        } else if (arg == "--drive") {
            o.drive = char(std::toupper(static_cast<unsigned char>(argv[++i][0])));
        } else if (arg == "--date") {
            o.date = argv[++i];
        } else if (arg == "--channel") {
            o.channel = std::atoi(argv[++i]);
        } else if (arg == "--area") {
            options.haveArea = ParseArea(argv[++i], o.area);
            if (!options.haveArea)
                return false;
        } else if (arg == "--sensitivity") {
            o.sensitivity = std::atoi(argv[++i]);
        } else if (arg == "--password") {
            o.password = argv[++i];
        } else {
            return false;
        }
    }
    return o.drive >= 'A' && o.drive <= 'Z' && o.date.size() == 8 && o.channel >= 0 && (o.listOnly || options.haveArea);
}

int Run(const DaySearchRequest& o)
{
    const motionsearch::DaySearchResult result = motionsearch::SearchDay(o);
    switch (result.outcome) {
    case motionsearch::DaySearchOutcome::NoRecording:
        std::fprintf(stderr, "No recording of channel %d on %c: for %s.\n", o.channel, o.drive, o.date.c_str());
        return 1;
    case motionsearch::DaySearchOutcome::Refused:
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
        std::fprintf(stderr,
                     "usage: motionsearch --drive D --date YYYYMMDD --channel N --area l,t,r,b "
                     "[--sensitivity S] [--quick] [--password P] [--list]\n");
        return 2;
    }
    try {
        return Run(options.request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "motionsearch: %s\n", e.what());
        return 3;
    }
}
