#pragma once

// The transport lines other programs send through the single-instance
// socket: "message wParam lParam", each number hexadecimal with 0x or
// decimal ("0x5608 0 0"). Only the transport and speed messages are taken.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qarn::commands {

struct RemoteMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    bool operator==(const RemoteMessage&) const = default;
};

std::optional<RemoteMessage> ParseRemoteLine(std::string_view line);

} // namespace qarn::commands
