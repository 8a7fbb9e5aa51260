#pragma once
// The one-line messages a second start (and other programs of the user)
// send to the running viewer over its local socket:
//   "POSCommandQarnViewer_v3.0 <wParam> <lParam>"  the start time to go to
//   "<message> <wParam> <lParam>"                  a window message by number
// numbers in decimal (the message also as 0x-hexadecimal), fields separated
// by one blank, the line ended by LF. The reply is the handler's result as
// a decimal line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::shell {

inline constexpr std::string_view kStartMessageName = "POSCommandQarnViewer_v3.0";
inline constexpr size_t kMaxHandOffLine = 256; // bytes, without the LF

struct HandOffMessage {
    std::optional<uint32_t> message; // empty: the start-time message
    int32_t wParam = 0;
    int32_t lParam = 0;
    bool operator==(const HandOffMessage&) const = default;
};

// One line without its LF. Nothing for lines over kMaxHandOffLine bytes,
// other field counts, signs or digits out of place, numbers out of range,
// control characters.
std::optional<HandOffMessage> ParseHandOffLine(std::string_view line);

// The line (with its LF) that ParseHandOffLine reads back.
std::string FormatHandOffLine(const HandOffMessage& message);

// The reply line for a result, and its reading (nothing for a bad reply).
std::string FormatHandOffReply(int64_t result);
std::optional<int64_t> ParseHandOffReply(std::string_view line);

} // namespace qarn::shell
