// tracemon: prints the debug trace lines that the programs send.
//   tracemon [--count N]    stop after N lines (default: until interrupted)
#include "Platform/Text.h"
#include "Viewer/common/DebugTrace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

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

// No arguments (count -1: until interrupted), or "--count N" with N >= 1.
bool ParseArguments(int argc, char** argv, long& count)
{
    if (argc == 1)
        return true;
    if (argc != 3 || std::strcmp(argv[1], "--count") != 0)
        return false;
    char* end = nullptr;
    errno = 0;
    count = std::strtol(argv[2], &end, 10);
    return end != argv[2] && *end == '\0' && errno == 0 && count >= 1;
}

} // namespace

int main(int argc, char** argv)
{
    long count = -1;
    if (!ParseArguments(argc, argv, count)) {
        std::fprintf(stderr, "usage: tracemon [--count N]   (N at least 1)\n");
        return 2;
    }

    const auto path = TraceSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!path || path->native().size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "tracemon: no usable runtime folder\n");
        return 1;
    }
    std::memcpy(address.sun_path, path->c_str(), path->native().size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ::unlink(path->c_str()); // a socket left by a monitor that was killed
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "tracemon: cannot listen on %s: %s\n", path->c_str(), std::strerror(errno));
        return 1;
    }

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
