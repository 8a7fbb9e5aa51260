/*
 * Turns one text line into a message record, or into nothing when any part of it does not fit.
 * NextNumber eats the line from the front, so it is called for the three numbers in their fixed
 * order; whatever is left must be blank, and the message code and wParam are checked last. Nothing
 * is sent from here: the caller gets the value and acts on it.
 */
#include "Viewer/shell/commands/RemoteLine.h"

#include "Viewer/shell/commands/ViewDispatch.h"

#include <charconv>

namespace qarn::commands {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next number of the line; false when it is missing or not a number.
bool NextNumber(std::string_view& rest, int64_t& value)
{
    while (!rest.empty() && IsBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    const bool negative = !token.empty() && token.front() == '-';
    if (negative) {
        token.remove_prefix(1);
    }
    int base = 10;
    // The prefix counts only with a digit place after it: "0x5608" is read as "5608" in base 16,
    // 22024, while a bare "0x" stays decimal and fails at the "x".
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
        base = 16;
    }
    if (token.empty()) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    // from_chars stops at the first character it cannot use, so the end pointer must be compared
    // too, or "12ab" would pass as 12. A number too large for 64 bits sets ec.
    if (ec != std::errc() || ptr != token.data() + token.size()) {
        return false;
    }
    value = negative ? -value : value;
    return true;
}

bool IsRemoteMessage(int64_t message)
{
    return (message >= msg::kPlay && message <= msg::kPause) || message == msg::kSpeed;
}

} // namespace

std::optional<RemoteMessage> ParseRemoteLine(std::string_view line)
{
    int64_t message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    if (!NextNumber(line, message) || !NextNumber(line, wParam) || !NextNumber(line, lParam)) {
        return std::nullopt;
    }
    for (char c : line) {
        if (!IsBlank(c)) {
            return std::nullopt;
        }
    }
    // A negative wParam would wrap to a huge unsigned value in the cast below; lParam is signed
    // and may be negative.
    if (!IsRemoteMessage(message) || wParam < 0) {
        return std::nullopt;
    }
    return RemoteMessage{static_cast<uint32_t>(message), static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam)};
}

} // namespace qarn::commands
