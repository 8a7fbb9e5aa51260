/*
 * Decides from a snapshot alone whether a Tools item is enabled, without changing anything. An
 * empty result differs from false: it tells the caller to leave the item's state as it is.
 */
#include "Viewer/shell/commands/ToolsMenu.h"

#include <cctype>

namespace qarn::commands {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<bool> ToolsItemEnabled(std::string_view name, const ToolsSnapshot& s)
{
    const bool paused = s.playMode == 13 || s.playMode == 18 || s.playMode == 19;
    if (name == "Image_Adjust") {
        return !s.startParam2 && paused && s.anyOpen;
    }
    if (name == "CD_Backup") {
        return s.recorderRunning && paused && !s.searchAllDrives && s.anyOpen;
    }
    // Only this name is matched without regard to case.
    if (EqualsIgnoringCase(name, "Pos")) {
        return s.posAuthority && s.anyOpen;
    }
    if (name == "Search_Event") {
        return s.formatEnabled && paused && s.anyOpen;
    }
    if (name == "Option") {
        return s.formatEnabled && s.anyOpen;
    }
    if (name == "Trovix") {
        // The retail variant also needs formatEnabled; elsewhere paused play, an open selected
        // channel and analytics are enough.
        return paused && s.selectedOpen && s.analytics && (!s.retailVariant || s.formatEnabled);
    }
    return std::nullopt;
}

} // namespace qarn::commands
