#include "Viewer/common/DebugTrace.h"

#include "Platform/RuntimeFolder.h"
#include "Platform/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <type_traits>
#include <vector>

namespace text = qarn::platform::text;

namespace {

// Length in bytes of the UTF-8 character that starts with `lead`.
size_t Utf8CharLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// The line in the ANSI code page, cut after the last whole character that
// fits the limit. Windows code pages are stateless, so characters convert
// one by one to the same bytes as the whole line.
std::string ToCodePageWithin(std::string_view line, size_t limit)
{
    std::string converted = text::FromUtf8(line, text::kAcp);
    if (converted.size() <= limit)
        return converted;
    converted.clear();
    for (size_t at = 0; at < line.size();) {
        const size_t length = std::min(Utf8CharLength(static_cast<unsigned char>(line[at])), line.size() - at);
        const std::string one = text::FromUtf8(line.substr(at, length), text::kAcp);
        if (converted.size() + one.size() > limit)
            break;
        converted += one;
        at += length;
    }
    return converted;
}

// One socket for the process, non-blocking, shared by every thread. It is
// never closed: the sender is trivially destructible, so objects that trace
// from their own destructors at exit never find the socket closed (or its
// number reused) under them.
class TraceSender {
public:
    TraceSender()
        : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        const auto path = TraceSocketPath();
        m_address.sun_family = AF_UNIX;
        m_usable = m_fd >= 0 && path && path->native().size() < sizeof m_address.sun_path;
        if (m_usable)
            std::memcpy(m_address.sun_path, path->c_str(), path->native().size() + 1);
    }
    TraceSender(const TraceSender&) = delete;
    TraceSender& operator=(const TraceSender&) = delete;

    // A missing monitor (no socket, refused) or a full queue drops the line.
    void Send(const std::string& block) const
    {
        if (m_usable)
            ::sendto(m_fd, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
    }

private:
    int m_fd;
    sockaddr_un m_address{};
    bool m_usable = false;
};
static_assert(std::is_trivially_destructible_v<TraceSender>);

std::string Format(const char* format, va_list arguments)
{
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace

std::optional<std::filesystem::path> TraceSocketPath()
{
    const auto folder = qarn::platform::RuntimeFolder();
    if (!folder)
        return std::nullopt;
    return *folder / kTraceSocketName;
}

std::string MakeTraceBlock(uint32_t level, std::string_view message, const qarn::platform::LocalTime& now)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d:%04d - ", now.year, now.month, now.day,
                  now.hour, now.minute, now.second, now.milliseconds);
    std::string line = stamp;
    line.append(message);

    std::string block(1, static_cast<char>(level == 0 ? 1 : level & 0xFF));
    block += ToCodePageWithin(line, kTraceLineLimit);
    block.push_back('\0');
    return block;
}

void DebugTrace(uint32_t level, const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = Format(format, arguments);
    va_end(arguments);

    static const TraceSender sender;
    sender.Send(MakeTraceBlock(level, message, qarn::platform::SystemClock().Now()));
}
