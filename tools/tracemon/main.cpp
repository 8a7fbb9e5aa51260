// tracemon: prints the debug trace lines that the programs send.
//   tracemon [--count N]    stop after N lines (default: until interrupted)
//   tracemon --help
#include "Platform/Text.h"
#include "Viewer/common/DebugTrace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void PrintHelp()
{
    std::printf("usage: tracemon [--count N]\n"
                "\n"
                "Prints the debug trace that QarnViewer and the other Qarn programs send,\n"
                "one line per message: \"[level] YYYY/MM/DD hh:mm:ss:mmmm - message\".\n"
                "It listens on the per-user socket %s in the runtime folder\n"
                "($XDG_RUNTIME_DIR, else /tmp/qarn-<uid>) and says where when it starts.\n"
                "Only one monitor listens at a time: a second one is refused.\n"
                "\n"
                "  --count N   stop after N lines (N at least 1); default: until interrupted\n"
                "  --help      show this text\n",
                kTraceSocketName);
}

volatile sig_atomic_t g_stop = 0;

void OnStop(int)
{
    g_stop = 1;
}

// "[level] line" in UTF-8; a datagram without its level byte and closing
// zero is reported, not printed.
void PrintBlock(const char* block, size_t size)
{
    if (size < 2 || block[size - 1] != '\0') {
        std::printf("(malformed datagram of %zu bytes)\n", size);
        return;
    }
    const std::string line = qarn::platform::text::ToUtf8(std::string_view(block + 1, size - 2),
                                                          qarn::platform::text::kAcp);
    std::printf("[%u] %s", static_cast<unsigned char>(block[0]), line.c_str());
    if (line.empty() || line.back() != '\n')
        std::printf("\n");
    std::fflush(stdout);
}

enum class Command { Listen, Help, Wrong };

// No arguments (count -1: until interrupted), "--count N" with N >= 1, or
// "--help".
Command ParseArguments(int argc, char** argv, long& count)
{
    if (argc == 1)
        return Command::Listen;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Command::Help;
    if (argc != 3 || std::strcmp(argv[1], "--count") != 0)
        return Command::Wrong;
    char* end = nullptr;
    errno = 0;
    count = std::strtol(argv[2], &end, 10);
    return end != argv[2] && *end == '\0' && errno == 0 && count >= 1 ? Command::Listen : Command::Wrong;
}

// True when something is bound to the socket at `address` and takes
// datagrams; a file that a killed monitor left behind refuses them.
bool SomeoneListens(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// The socket of the one monitor. Its lock file, held while the monitor runs,
// keeps two monitors from starting at once; the probe also finds a listener
// that does not take the lock. Returns the bound socket, or -1 after saying
// why.
int Listen(const std::string& path, const sockaddr_un& address)
{
    const std::string lockPath = path + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        std::fprintf(stderr, "tracemon: cannot open %s: %s\n", lockPath.c_str(), std::strerror(errno));
        return -1;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || SomeoneListens(address)) {
        std::fprintf(stderr, "tracemon: another monitor is already listening on %s; not taking it over\n",
                     path.c_str());
        return -1;
    }
    // The lock stays held (the descriptor stays open) until the process ends.
    ::unlink(path.c_str()); // a socket left by a monitor that was killed
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "tracemon: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    std::fprintf(stderr, "tracemon: listening on %s\n", path.c_str());
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    long count = -1;
    switch (ParseArguments(argc, argv, count)) {
    case Command::Help:
        PrintHelp();
        return 0;
    case Command::Wrong:
        std::fprintf(stderr, "usage: tracemon [--count N]   (N at least 1; --help tells more)\n");
        return 2;
    case Command::Listen:
        break;
    }

    const auto path = TraceSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!path || path->native().size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "tracemon: no usable runtime folder\n");
        return 1;
    }
    std::memcpy(address.sun_path, path->c_str(), path->native().size() + 1);

    const int fd = Listen(path->native(), address);
    if (fd < 0)
        return 1;

    struct sigaction stop{};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    char block[4096];
    while (!g_stop && count != 0) {
        const ssize_t got = ::recv(fd, block, sizeof block, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        PrintBlock(block, static_cast<size_t>(got));
        if (count > 0)
            --count;
    }
    ::close(fd);
    ::unlink(path->c_str());
    return 0;
}
