// qsfplay: plays a drive's archive headless.
//   qsfplay YYYY-MM-DD HH:MM:SS [--channels N] [--mode 14..17] [--speed -3..3] [--seconds S]
// The drives come from the platform's drive table (QARN_DRIVES, e.g.
// "C=/path/to/drive"). Exit 0 when a channel played, 1 when none opened, 2
// on bad arguments.

#include "tools/qsfplay/HeadlessPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

bool ReadInt(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

int Usage()
{
    std::cerr << "usage: qsfplay YYYY-MM-DD HH:MM:SS [--channels 1..32] [--mode 14..17] [--speed -3..3] "
                 "[--seconds 1..86400]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    qarn::qsfplay::PlayOptions options;
    char tail = 0;
    if (std::sscanf(argv[1], "%4d-%2d-%2d%c", &options.year, &options.month, &options.day, &tail) != 3
        || std::sscanf(argv[2], "%2d:%2d:%2d%c", &options.hour, &options.minute, &options.second, &tail) != 3)
        return Usage();
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        const bool ok = (name == "--channels" && ReadInt(value, 1, 32, options.channels))
            || (name == "--mode" && ReadInt(value, 14, 17, options.mode))
            || (name == "--speed" && ReadInt(value, -3, 3, options.speed))
            || (name == "--seconds" && ReadInt(value, 1, 86400, options.seconds));
        if (!ok)
            return Usage();
    }
    const int result = qarn::qsfplay::PlayArchive(options, std::cout);
    if (result != 0)
        std::cerr << "qsfplay: no recording covers that time\n";
    return result;
}
