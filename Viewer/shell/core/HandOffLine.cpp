/*
 * Turns hand-off messages into text lines and back, and does the same for the numeric reply.
 * Parsing cuts the line at its two blanks and gives nothing as soon as a field fails the strict
 * number reader; formatting writes numbers in decimal only. ParseHandOffLine wants its line
 * without the LF, while ParseHandOffReply drops one itself.
 */
#include "Viewer/shell/core/HandOffLine.h"

#include <charconv>
#include <limits>

namespace qarn::shell {
namespace {

template <typename T> std::optional<T> Number(std::string_view text, int base = 10)
{
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole field must be consumed: "12x" stops at the x, so end falls short and the value is
    // refused. Overflow of T arrives through ec.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<uint32_t> MessageNumber(std::string_view text)
{
    // A bare "0x" leaves no digits and is refused; "0x111" gives 273.
    if (text.starts_with("0x") || text.starts_with("0X"))
        return text.size() > 2 && text[2] != '-' ? Number<uint32_t>(text.substr(2), 16) : std::nullopt;
    return text.starts_with('-') ? std::nullopt : Number<uint32_t>(text);
}

} // namespace

std::optional<HandOffMessage> ParseHandOffLine(std::string_view line)
{
    if (line.size() > kMaxHandOffLine)
        return std::nullopt;
    const size_t first = line.find(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const size_t second = line.find(' ', first + 1);
    // A third blank means an extra field or a doubled or trailing blank, so "5  1 2" is refused.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view name = line.substr(0, first);
    const auto wParam = Number<int32_t>(line.substr(first + 1, second - first - 1));
    const auto lParam = Number<int32_t>(line.substr(second + 1));
    if (!wParam || !lParam)
        return std::nullopt;
    HandOffMessage message{std::nullopt, *wParam, *lParam};
    // The start name leaves message.message empty, which makes FormatHandOffLine write the name
    // again.
    if (name != kStartMessageName) {
        message.message = MessageNumber(name);
        if (!message.message)
            return std::nullopt;
    }
    return message;
}

std::string FormatHandOffLine(const HandOffMessage& message)
{
    const std::string name = message.message ? std::to_string(*message.message) : std::string(kStartMessageName);
    return name + ' ' + std::to_string(message.wParam) + ' ' + std::to_string(message.lParam) + '\n';
}

std::string FormatHandOffReply(int64_t result)
{
    return std::to_string(result) + '\n';
}

std::optional<int64_t> ParseHandOffReply(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    return Number<int64_t>(line);
}

} // namespace qarn::shell
