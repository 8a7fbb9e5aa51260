/*
 * Formats diagnostic lines and sends them to a monitor or to standard error. Trace forwards to
 * TraceV, which settles the destination on the first line, formats the text, adds the line end and
 * cuts the line only for the monitor. FormatLikeWsprintf copies plain text itself and leaves each
 * conversion to AppendConversion, which fetches the argument and has snprintf print it.
 */
#include "Clarifex/core/MonitorTrace.h"

#include "Viewer/common/DebugTrace.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qarn::clarifex {

namespace {

constexpr std::size_t kFormatLimit = 1024;
constexpr std::size_t kSlotText = 97;
constexpr char kLineEnd[] = "\r\n";

bool IsFlag(char c)
{
    return c == '-' || c == '0' || c == '#' || c == '+' || c == ' ';
}

// One conversion with its argument, through snprintf.
template <typename T>
void AppendOne(std::string& out, const std::string& conversion, T value)
{
    char buffer[kFormatLimit + 1];
    const int length = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
    // snprintf returns the length it wanted, not what it stored: "%2000d" reports 2000 while the
    // buffer holds 1024 characters.
    if (length > 0)
        out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), kFormatLimit));
}

enum class Size { Int, Long, LongLong, Short };

// Appends the conversion that starts at `format` (past the '%') and returns
// where the format goes on.
const char* AppendConversion(std::string& out, const char* format, va_list& arguments)
{
    std::string conversion = "%";
    // Flags, width and precision pass through as text, while the size is parsed apart because it
    // also decides the type fetched from the list. A '*' is not a width here: it ends up in the
    // default case, printed as itself and taking no argument.
    while (IsFlag(*format))
        conversion += *format++;
    while (*format >= '0' && *format <= '9')
        conversion += *format++;
    if (*format == '.') {
        conversion += *format++;
        while (*format >= '0' && *format <= '9')
            conversion += *format++;
    }
    Size size = Size::Int;
    if (*format == 'l') {
        ++format;
        size = Size::Long;
        if (*format == 'l') {
            ++format;
            size = Size::LongLong;
        }
    } else if (*format == 'h') {
        // A short arrives promoted to int, so it is fetched as int and then narrowed: 70000 under
        // "%hd" prints 4464.
        ++format;
        size = Size::Short;
    }
    const char type = *format;
    // The format ended inside a conversion. Returning the terminator itself stops the caller's
    // loop; one step further would read past the string.
    if (type == '\0')
        return format;
    switch (type) {
    case 'd':
    case 'i':
        if (size == Size::LongLong)
            AppendOne(out, conversion + "lld", va_arg(arguments, long long));
        else if (size == Size::Long)
            AppendOne(out, conversion + "ld", va_arg(arguments, long));
        else
            AppendOne(out, conversion + "d", size == Size::Short ? static_cast<short>(va_arg(arguments, int))
                                                           : va_arg(arguments, int));
        break;
    case 'u':
    case 'x':
    case 'X':
        if (size == Size::LongLong)
            AppendOne(out, conversion + "ll" + type, va_arg(arguments, unsigned long long));
        else if (size == Size::Long)
            AppendOne(out, conversion + "l" + type, va_arg(arguments, unsigned long));
        else
            AppendOne(out, conversion + type,
                      size == Size::Short ? static_cast<unsigned short>(va_arg(arguments, unsigned))
                                          : va_arg(arguments, unsigned));
        break;
    case 'c':
        AppendOne(out, conversion + "c", va_arg(arguments, int));
        break;
    case 's': {
        const char* text = va_arg(arguments, const char*);
        // snprintf has no defined result for a null string.
        AppendOne(out, conversion + "s", text ? text : "(null)");
        break;
    }
    case 'p':
        AppendOne(out, conversion + "p", va_arg(arguments, void*));
        break;
    default: // '%', floating point and anything unknown: the character itself
        out += type;
        break;
    }
    return format + 1;
}

} // namespace

std::string FormatLikeWsprintf(const char* format, va_list arguments)
{
    std::string out;
    if (!format)
        return out;
    // The copy leaves the caller's list untouched. It is also needed for AppendConversion's
    // reference: where va_list is an array type, the parameter has become a pointer and could not
    // bind to it.
    va_list walk;
    va_copy(walk, arguments);
    while (*format && out.size() < kFormatLimit) {
        if (*format != '%') {
            out += *format++;
            continue;
        }
        format = AppendConversion(out, format + 1, walk);
    }
    va_end(walk);
    // The loop checks the size only between steps, so the last conversion can overshoot: 1000
    // characters plus a 100-character string make 1100, cut to 1024.
    if (out.size() > kFormatLimit)
        out.resize(kFormatLimit);
    return out;
}

std::string CutForMonitorSlot(std::string line)
{
    // The size includes the line end: 94 characters of text make 96 and pass unchanged, while 120
    // make 122 and leave as 97 plus a new line end.
    if (line.size() >= kSlotText) {
        line.resize(kSlotText);
        line += kLineEnd;
    }
    return line;
}

int DebugMonitorTrace::Trace(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = TraceV(format, arguments);
    va_end(arguments);
    return length;
}

int DebugMonitorTrace::TraceV(const char* format, va_list arguments)
{
    // Threads that arrive during the first call wait for its answer; afterwards the flag is only
    // read, so it needs no lock.
    std::call_once(m_firstLine, [this] { m_monitorOn = m_output.MonitorPresent(); });
    std::string line = FormatLikeWsprintf(format, arguments);
    // Taken before the line end and any cut, so the result does not depend on the destination.
    const int length = static_cast<int>(line.size());
    line += kLineEnd;
    if (m_monitorOn)
        m_output.ToMonitor(CutForMonitorSlot(std::move(line)));
    else
        m_output.ToDebugger(line);
    return length;
}

bool CommonTraceOutput::MonitorPresent()
{
    const auto path = TraceSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path of exactly the array's size is refused as well, because the copy below includes the
    // terminator.
    if (!path || path->native().size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path->c_str(), path->native().size() + 1);
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    // A datagram socket connects only where a monitor is bound.
    const bool listening = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return listening;
}

void CommonTraceOutput::ToMonitor(std::string_view line)
{
    // The precision bounds the read, as a string_view need not end in a zero.
    DebugTrace(0, "%.*s", static_cast<int>(line.size()), line.data());
}

void CommonTraceOutput::ToDebugger(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace qarn::clarifex
