// qsfgen: writes a sample recording archive into a folder that stands for a
// drive, deterministic from a seed.

#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/FirstMoment.h"
#include "tools/qsfgen/MotionDay.h"
#include "Viewer/playback/archive/ArchiveSettings.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

// The ranges and defaults told here are written out a second time: the ranges in ParseArguments
// and ParseSize, the defaults in the start values of GeneratorOptions. A change to one needs the
// other.
constexpr const char* kUsage =
    "qsfgen: generates a recording archive for tests and demonstrations, the same\n"
    "bytes for the same seed and options: QSF recordings with sidecar index files,\n"
    "the day index files, the day log and point-of-sale files.\n"
    "usage: qsfgen --drive <folder> [--sample] [options]\n"
    "Writes the archive below <folder>/QarnTech/Qarn and <folder>/QarnTech/log,\n"
    "the folder standing for a drive. --sample (the default) writes the small sample:\n"
    "5 cameras, 2 hours from 09:00 on 2024-01-05, CIF at 1 frame per second.\n"
    "options:\n"
    "  --seed N          random seed (1)\n"
    "  --cameras N       cameras, 1 to 32 (5)\n"
    "  --date YYYY-MM-DD day of the recordings (2024-01-05)\n"
    "  --first-hour H    first recorded hour (9)\n"
    "  --hours N         recorded hours (2)\n"
    "  --size WxH        picture size, or cif, qcif, 4cif (cif = 352x288)\n"
    "  --fps N           frames per second, 1 to 30 (1)\n"
    "  --minutes N       minutes of each of the two files an hour, 1 to 29 (10)\n"
    "  --password TEXT   password of the protected camera (1234)\n"
    "  --threads N       worker threads (the processor count)\n"
    "  --motion          a motion day: still textured scenes crossed now and then\n"
    "                    by bright squares, in the left or the right half\n"
    "  --truth FILE      with --motion, writes the squares as CSV lines\n"
    "                    channel,start_ms,end_ms,left,top,right,bottom\n"
    "  --first-moment    writes nothing: prints the first recorded moment of the\n"
    "                    archive in <folder> as QarnViewer's start line\n"
    "                    \"YYYY-MM-DD HH:MM:SS CC\" (CC the channel from 01)\n";

// Reads the whole text as a decimal number within low and high, else gives nothing. The copy is
// there because strtol needs a terminating zero, which a string_view cut from a longer text lacks.
// A number too big for long comes back as the largest long, which lies above the limits used here
// and is refused.
std::optional<long> Number(std::string_view text, long low, long high)
{
    char* end = nullptr;
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), &end, 10);
    // An empty text would otherwise read as 0 with nothing left over, and pass where low is 0, as
    // for --seed. "12x" stops at the x and fails.
    if (copy.empty() || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Takes a named size or WxH. The options are written only once both numbers hold, so a refused
// size leaves them as they were.
bool ParseSize(std::string_view text, qsfgen::GeneratorOptions& options)
{
    if (text == "cif" || text == "qcif" || text == "4cif") {
        // The names are multiples of 176x144: cif doubles it to 352x288, 4cif makes it 704x576.
        const int scale = text == "qcif" ? 1 : text == "cif" ? 2 : 4;
        options.width = 176 * scale;
        options.height = 144 * scale;
        return true;
    }
    // Cuts at the first x only: in "640x480x2" the height text is "480x2", which Number refuses.
    const size_t x = text.find('x');
    const auto width = x == std::string_view::npos ? std::nullopt : Number(text.substr(0, x), 64, 1920);
    const auto height = x == std::string_view::npos ? std::nullopt : Number(text.substr(x + 1), 64, 1088);
    // The tests for missing numbers come first, as the remainders read the values. Both sides must
    // be multiples of 16: 1920x1080 is refused (1080 leaves 8), while 1920x1088 passes.
    if (!width || !height || *width % 16 != 0 || *height % 16 != 0) {
        return false;
    }
    options.width = static_cast<int>(*width);
    options.height = static_cast<int>(*height);
    return true;
}

// The month must already be within 1 to 12, since it indexes the table. 2000 is a leap year by the
// 400 rule, 2100 is not.
int DaysInMonth(long year, long month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Takes exactly YYYY-MM-DD and sets the date only when all of it holds.
bool ParseDate(std::string_view text, qsfgen::GeneratorOptions& options)
{
    // The length is tested first, so that the two dash positions and the cuts below lie within the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    const auto year = Number(text.substr(0, 4), 1990, 2100);
    const auto month = Number(text.substr(5, 2), 1, 12);
    const auto day = Number(text.substr(8, 2), 1, 31);
    if (!year || !month || !day) {
        return false;
    }
    // Comes after the month's range check, which DaysInMonth relies on. This message names the
    // reason, and the caller adds its general "bad value" line.
    if (*day > DaysInMonth(*year, *month)) {
        std::fprintf(stderr, "qsfgen: there is no day %ld in %04ld-%02ld\n", *day, *year, *month);
        return false;
    }
    options.year = static_cast<int>(*year);
    options.month = static_cast<int>(*month);
    options.day = static_cast<int>(*day);
    return true;
}

// Tells which options take the next argument as their value. A name added here also needs a branch
// in ParseArguments, or its value is swallowed without effect.
bool IsValueOption(std::string_view option)
{
    constexpr std::string_view kValueOptions[] = {"--drive", "--seed", "--cameras", "--first-hour", "--hours",
                                                  "--fps", "--minutes", "--threads", "--password", "--size",
                                                  "--date", "--truth"};
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), option) != std::end(kValueOptions);
}

// 0 when parsed, 1 for --help, 2 for a usage error.
int ParseArguments(int argc, char** argv, qsfgen::GeneratorOptions& options, int& threads,
                   std::filesystem::path& truth, bool& firstMoment)
{
    // Arguments are taken from left to right: a repeated option overrides the earlier one, and
    // --help wins only over what follows it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            return 1;
        }
        // Changes nothing: the sample is what the options hold from the start, so other options
        // still apply next to it.
        if (option == "--sample") {
            continue;
        }
        if (option == "--motion") {
            options.motionDay = true;
            continue;
        }
        if (option == "--first-moment") {
            firstMoment = true;
            continue;
        }
        // Tested before the look for a value, so a misspelt last option is reported as unknown and
        // not as lacking its value.
        if (!IsValueOption(option)) {
            std::fprintf(stderr, "qsfgen: unknown option %s\n", argv[i]);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "qsfgen: %s needs a value\n", argv[i]);
            return 2;
        }
        // Moves i on to the value, so the loop skips it; the error message below therefore finds
        // the option at i - 1.
        const std::string_view value = argv[++i];
        bool good = true;
        // Reads the value into an int option and notes in good whether it fitted; a refused value
        // leaves the field unchanged.
        auto take = [&](int& field, long low, long high) {
            const auto number = Number(value, low, high);
            good = number.has_value();
            field = static_cast<int>(number.value_or(field));
        };
        if (option == "--drive") {
            options.drive = std::string(value);
        } else if (option == "--seed") {
            // The upper limit stays below 2^31, so it also fits where long has 32 bits, as on
            // Windows.
            const auto seed = Number(value, 0, 2'000'000'000);
            good = seed.has_value();
            options.seed = static_cast<uint64_t>(seed.value_or(0));
        } else if (option == "--cameras") {
            take(options.cameras, 1, 32);
        } else if (option == "--first-hour") {
            take(options.firstHour, 0, 23);
        } else if (option == "--hours") {
            take(options.hours, 1, 24);
        } else if (option == "--fps") {
            take(options.frameRate, 1, 30);
        } else if (option == "--minutes") {
            take(options.minutesPerFile, 1, 29);
        } else if (option == "--threads") {
            take(threads, 1, 64);
        } else if (option == "--password") {
            options.password = std::string(value);
        } else if (option == "--size") {
            good = ParseSize(value, options);
        } else if (option == "--date") {
            good = ParseDate(value, options);
        } else if (option == "--truth") {
            truth = std::string(value);
        }
        if (!good) {
            std::fprintf(stderr, "qsfgen: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return 2;
        }
    }
    if (options.drive.empty()) {
        std::fprintf(stderr, "qsfgen: --drive is required\n");
        return 2;
    }
    // Checks that join several options wait until after the loop, because the options may come in
    // any order. Hour 23 with 1 hour gives 24 and passes; with the default 2 hours it gives 25 and
    // is refused.
    if (options.firstHour + options.hours > 24) {
        std::fprintf(stderr, "qsfgen: the hours must end within the day\n");
        return 2;
    }
    if (!truth.empty() && !options.motionDay) {
        std::fprintf(stderr, "qsfgen: --truth needs --motion\n");
        return 2;
    }
    if (options.motionDay
        && (options.width < qsfgen::kMotionDayMinWidth || options.height < qsfgen::kMotionDayMinHeight)) {
        std::fprintf(stderr, "qsfgen: a motion day needs pictures of at least %dx%d\n", qsfgen::kMotionDayMinWidth,
                     qsfgen::kMotionDayMinHeight);
        return 2;
    }
    return 0;
}

// Gives the exit code: 0 for success and --help, 2 for a usage error, 1 when the work itself
// fails.
int Run(int argc, char** argv)
{
    qsfgen::GeneratorOptions options;
    // hardware_concurrency may give 0 when the count is unknown, so at least one thread is asked
    // for. --threads overrides this.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::filesystem::path truth;
    bool firstMoment = false;
    const int parsed = ParseArguments(argc, argv, options, threads, truth, firstMoment);
    if (parsed != 0) {
        // Help that was asked for is normal output; after a usage error the text goes to stderr
        // behind the message.
        std::fputs(kUsage, parsed == 1 ? stdout : stderr);
        return parsed == 1 ? 0 : 2;
    }
    // Branches off before anything is planned or written. The arguments have passed the same
    // checks, so --drive is needed here too.
    if (firstMoment) {
        const auto line = qsfgen::FirstMomentStartLine(options.drive);
        if (!line) {
            std::fprintf(stderr, "qsfgen: no recording in %s\n", options.drive.string().c_str());
            return 1;
        }
        std::printf("%s\n", line->c_str());
        return 0;
    }
    // Holds for the whole process, so it is set before generating starts; FFmpeg's warnings and
    // notes are then left out of the output.
    av_log_set_level(AV_LOG_ERROR);
    // The order matters: the motion day is worked into the plan before GenerateArchive uses it,
    // and the truth file is written from that same plan.
    qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
    if (options.motionDay) {
        qsfgen::PlanMotionDay(plan);
    }
    qsfgen::GeneratorReport report;
    std::string error;
    // The truth file is tried only after the archive has succeeded. When it fails, the exit code
    // is 1 although the archive has been generated.
    if (!qsfgen::GenerateArchive(plan, qarn::playback::LogFileKey(), threads, report, error)
        || (!truth.empty() && !qsfgen::WriteMotionTruth(plan, truth, error))) {
        std::fprintf(stderr, "qsfgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("qsfgen: %d recordings, %d day index files, %d point-of-sale files, 1 day log in %s\n",
                report.recordings, report.dayIndexFiles, report.posFiles, options.drive.string().c_str());
    return 0;
}

} // namespace

// Turns a standard exception that leaves Run into a message and exit code 1, where it would
// otherwise end the program through std::terminate.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "qsfgen: %s\n", failure.what());
        return 1;
    }
}
