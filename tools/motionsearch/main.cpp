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

#include "tools/motionsearch/HeadlessSearch.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "Trovix/engine/MsearchEngine.h"
#include "Trovix/engine/NorvatSearchDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace qarn::trovix;

struct Options {
    char drive = 0;
    std::string date;
    int channel = -1;
    AreaRect area;
    bool haveArea = false;
    int sensitivity = 100;
    bool quick = false;
    bool list = false;
    std::optional<std::string> password;
};

bool ParseArea(const char* text, AreaRect& area)
{
    return std::sscanf(text, "%d,%d,%d,%d", &area.left, &area.top, &area.right, &area.bottom) == 4 &&
           area.left < area.right && area.top < area.bottom;
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            o.quick = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (!hasValue) {
            return false;
        } else if (arg == "--drive") {
            o.drive = char(std::toupper(static_cast<unsigned char>(argv[++i][0])));
        } else if (arg == "--date") {
            o.date = argv[++i];
        } else if (arg == "--channel") {
            o.channel = std::atoi(argv[++i]);
        } else if (arg == "--area") {
            o.haveArea = ParseArea(argv[++i], o.area);
            if (!o.haveArea)
                return false;
        } else if (arg == "--sensitivity") {
            o.sensitivity = std::atoi(argv[++i]);
        } else if (arg == "--password") {
            o.password = argv[++i];
        } else {
            return false;
        }
    }
    return o.drive >= 'A' && o.drive <= 'Z' && o.date.size() == 8 && o.channel >= 0 && (o.list || o.haveArea);
}

int Run(const Options& o)
{
    motionsearch::HeadlessHost host(o.password);
    motionsearch::HeadlessWindow window({o.area});
    NorvatSearchDecoderFactory decoders;
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    motionsearch::UnpacedClock clock;
    QsfFixedKeyStream fixedKey(ReadFixedStreamKey(machine));
    CMsearchEngine engine({host, window, decoders, activator, clock, fixedKey});

    const DaySpan span =
        engine.FindDayRecordings(qarn::platform::Volumes::Instance(), o.date, o.channel, "", std::string(1, o.drive));
    if (engine.FileList().Entries().empty()) {
        std::fprintf(stderr, "No recording of channel %d on %c: for %s.\n", o.channel, o.drive, o.date.c_str());
        return 1;
    }
    if (o.list) {
        for (const RecordingFileEntry& e : engine.FileList().Entries())
            std::printf("%s\t%u\t%u\n", e.path.c_str(), e.start, e.end);
        return 0;
    }
    engine.SetSensitivity(o.sensitivity);
    engine.SetQuickSearch(o.quick);
    engine.SetShowSearchFrames(false);
    engine.StartReaderThread(span.firstStart);
    if (host.WaitForAny({SearchTimer::JumpEnded, SearchTimer::RunEnded}) == SearchTimer::RunEnded)
        return 1; // refused: the message was shown
    engine.StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
    host.WaitForAny({SearchTimer::RunEnded});
    engine.StopThreads();
    engine.Teardown();
    for (const ResultRow& row : host.Rows())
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
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "motionsearch: %s\n", e.what());
        return 3;
    }
}
