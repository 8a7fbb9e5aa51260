#pragma once

// The one dispatch of the view's messages: (message, wParam, lParam) to the
// result the sender expects. Runs on the user-interface thread; other
// threads post their messages to it.

#include "Viewer/shell/commands/ChannelModes.h"
#include "Viewer/shell/commands/DispatchTargets.h"
#include "Viewer/shell/commands/TransportCommands.h"

#include <cstdint>
#include <optional>

namespace qarn::commands {

namespace msg {
inline constexpr uint32_t kCommand = 0x111;
inline constexpr uint32_t kFileOpen = 0x4C8;
inline constexpr uint32_t kPlay = 0x5608;
inline constexpr uint32_t kBackPlay = 0x5609;
inline constexpr uint32_t kForwardStep = 0x560A;
inline constexpr uint32_t kBackStep = 0x560B;
inline constexpr uint32_t kGoStart = 0x560C;
inline constexpr uint32_t kGoEnd = 0x560D;
inline constexpr uint32_t kPause = 0x560E;
inline constexpr uint32_t kSpeed = 0x5610;
inline constexpr uint32_t kGoToEventTime = 0x5611;
inline constexpr uint32_t kGoToPackedTime = 0x5220;
inline constexpr uint32_t kToggleChannel = 0x5221;
inline constexpr uint32_t kSkinButtonClick = 0x2B08;
inline constexpr uint32_t kSkinButtonRepeat = 0x2B09;
inline constexpr uint32_t kSkinButtonRelease = 0x2B0A;
inline constexpr uint32_t kChannelRequest = 0xBD0;
inline constexpr uint32_t kReopen = 0xBD4;
inline constexpr uint32_t kBackupChanged = 0x43F;
inline constexpr uint32_t kStopAddPrinter = 0x466;
} // namespace msg

// The channel of a channel button's command id, -1 for other ids.
int ChannelOfButton(int id);

class ViewDispatch {
public:
    ViewDispatch(TransportCommands& transport, ChannelModes& modes, IDispatchTargets& targets,
        const ChannelModeState& layout)
        : m_transport(transport), m_modes(modes), m_targets(targets), m_layout(layout)
    {
    }

    // The message's result; nothing for a message the view leaves to its
    // base handling.
    std::optional<intptr_t> Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A command id (a template button or menu item); false when unknown.
    bool OnCommand(int id);

private:
    bool RunTransport(uint32_t message);
    void OnChannelRequest(uintptr_t wParam, intptr_t lParam);
    bool InUse(uintptr_t channel) const;

    TransportCommands& m_transport;
    ChannelModes& m_modes;
    IDispatchTargets& m_targets;
    const ChannelModeState& m_layout;
};

} // namespace qarn::commands
