#pragma once

// Which items of the skin's Tools menu are enabled, by item name, from what
// plays and what the program may do.

#include <optional>
#include <string_view>

namespace qarn::commands {

struct ToolsSnapshot {
    int playMode = 13;
    // Some channel in use has an open recording; the selected one has.
    bool anyOpen = false;
    bool selectedOpen = false;
    bool startParam2 = false;
    bool formatEnabled = false;
    bool recorderRunning = false;
    bool searchAllDrives = false;
    bool posAuthority = false;
    bool analytics = false;
    bool retailVariant = false;
};

// The enable state of the item; nothing for names the view leaves alone.
std::optional<bool> ToolsItemEnabled(std::string_view name, const ToolsSnapshot& snapshot);

} // namespace qarn::commands
