/*
 * Turns the arguments into PlayOptions, hands them to PlayArchive and maps the outcome to a
 * message and an exit code. ReadOptions checks the form and range of each argument and leaves the
 * choice of window to InstallWindow once all are read. Whether the date exists is asked
 * separately, since that has another exit code than a malformed argument. Event lines go to the
 * output stream, messages to the error stream.
 */
#include "tools/qsfplay/CommandLine.h"


#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

namespace qarn::qsfplay {

namespace {

// The ranges shown here are written out again in ReadOptions and must agree with it.
constexpr const char* kUsage =
    "usage: qsfplay YYYY-MM-DD HH:MM:SS [--channels 1..32] [--mode 14..19] [--speed -3..3] [--seconds 1..86400]\n"
    "               [--steps 0..100000] [--window headless|decode|qt] [--screenshot <file>] [--fake-clock]\n"
    "       qsfplay --help\n"
    "Plays the archive of the drives in QARN_DRIVES (e.g. \"C=/path/to/drive\") headless from a date and\n"
    "time, printing one line per event. Modes: 14 forwards, 15 backwards, 16 fast forwards, 17 fast\n"
    "backwards, 18 and 19 single steps forwards and backwards (--steps of them; the run ends after the\n"
    "last or after --seconds). Windows: headless counts each frame as a picture, decode decodes it\n"
    "through NorvatCodec first, qt shows real video windows offscreen in a grid (where built with Qt) and saves\n"
    "the grid at the end in the --screenshot file. --fake-clock runs the engine on a clock of its own that\n"
    "moves on whenever the channels wait for time, as fast as decoding allows (--seconds counts that clock);\n"
    "each channel's final play clock and the blocks of sound it handed its output are printed at the end. Passwords of protected recordings are read from standard input, a line each: the video\n"
    "password, then a tab and the audio password. Exit: 0 played, 1 no recording covers the time (an\n"
    "impossible date or time, a day without recordings),\n"
    "2 bad arguments, 3 an error while playing.\n";

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date and time that exist: the file manager would land elsewhere for
// one that does not.
bool IsRealMoment(const PlayOptions& o)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table below.
    if (o.year < 1601 || o.month < 1 || o.month > 12 || o.day < 1)
        return false;
    // February 2024 gets 28 + 1 = 29 days, February 2023 stays at 28.
    const int days = kDays[o.month - 1] + (o.month == 2 && IsLeapYear(o.year) ? 1 : 0);
    return o.day <= days && o.hour >= 0 && o.hour < 24 && o.minute >= 0 && o.minute < 60 && o.second >= 0
        && o.second < 60;
}

// Takes the whole text or nothing: an empty text, trailing characters or a number out of range
// give false and leave value as it was.
bool ReadInt(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The window of the name: one of the player's own, else one the program
// added; either fits the options.
bool InstallWindow(const std::string& name, const std::string& screenshot, std::span<const PlayerWindowKind> kinds,
    PlayOptions& options)
{
    // With neither option given makeWindow stays as it is; when it is empty, the player falls back
    // to its headless window.
    if (name.empty() && screenshot.empty())
        return true;
    // The player's own windows come first, so an added kind of the same name is not reached. They
    // save no picture, so --screenshot with one of them is a usage error.
    if (auto own = PlayerWindowNamed(name)) {
        options.makeWindow = std::move(own);
        return screenshot.empty();
    }
    for (const PlayerWindowKind& kind : kinds)
        if (kind.name == name)
            return kind.install(options, screenshot);
    return false;
}

bool ReadOptions(int argc, const char* const* argv, std::span<const PlayerWindowKind> kinds, PlayOptions& options)
{
    if (argc < 3)
        return false;
    // Catches anything after the last number: "2024-01-05x" fills four fields instead of three and
    // is refused. Values such as month 13 pass here and are left to IsRealMoment.
    char tail = 0;
    if (std::sscanf(argv[1], "%4d-%2d-%2d%c", &options.year, &options.month, &options.day, &tail) != 3
        || std::sscanf(argv[2], "%2d:%2d:%2d%c", &options.hour, &options.minute, &options.second, &tail) != 3)
        return false;
    std::string window;
    std::string screenshot;
    // Steps by a name and its value. --fake-clock has no value, so its branch takes one step back
    // and the loop moves on by one.
    for (int i = 3; i < argc; i += 2) {
        if (std::string(argv[i]) == "--fake-clock") {
            options.fakeClock = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        // ReadInt needs an int, so the mode goes through this copy; starting from the present mode
        // keeps it when the option is another one.
        int mode = options.mode;
        // Only noted here, because the two are judged together and may come in either order.
        if (name == "--window" || name == "--screenshot") {
            (name == "--window" ? window : screenshot) = value;
            continue;
        }
        // An unknown name and a bad value both leave every alternative false, so either ends in
        // the usage text.
        const bool ok = (name == "--channels" && ReadInt(value, 1, 32, options.channels))
            || (name == "--mode" && ReadInt(value, kPlayForward, kPlayStepBackward, mode))
            || (name == "--speed" && ReadInt(value, -3, 3, options.speed))
            || (name == "--seconds" && ReadInt(value, 1, 86400, options.seconds))
            || (name == "--steps" && ReadInt(value, 0, 100000, options.steps));
        if (!ok)
            return false;
        options.mode = static_cast<PlayMode>(mode);
    }
    return InstallWindow(window, screenshot, kinds, options);
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
    std::span<const PlayerWindowKind> kinds)
{
    // Help counts only as the sole argument; next to others it is read as a date or an option and
    // refused.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        out << kUsage;
        return kExitPlayed;
    }
    PlayOptions options;
    if (!ReadOptions(argc, argv, kinds, options)) {
        err << kUsage;
        return kExitUsage;
    }
    // Only the address is kept, so the stream must last until PlayArchive returns.
    options.passwords = &in;
    // Asked before playing, and answered with the same exit code as a time without a recording:
    // 2024-02-30 ends here.
    if (!IsRealMoment(options)) {
        err << "qsfplay: there is no such date and time\n";
        return kExitNoneOpened;
    }
    const int result = PlayArchive(options, out);
    if (result == kExitNoneOpened)
        err << "qsfplay: no recording covers that time\n";
    else if (result == kExitError)
        err << "qsfplay: an error was reported while playing\n";
    return result;
}

} // namespace qarn::qsfplay
