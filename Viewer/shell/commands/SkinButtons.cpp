/*
 * Routes a skin button's click by its name. OnClick tries the names handled here first, then looks
 * the name up in the command table and sends the id found to the dispatch. Mute changes the volume
 * state shared with the owner through PressMute, swaps the two buttons when the skin has both, and
 * then applies the volume.
 */
#include "Viewer/shell/commands/SkinButtons.h"

#include <utility>

namespace qarn::commands {

namespace {

struct NamedCommand {
    std::string_view name;
    int id;
};

constexpr NamedCommand kSkinCommands[] = {
    {"Mode01", 1332}, {"Mode04", 1334}, {"Mode09", 1336}, {"Mode16", 1339}, {"Zoom", 1103}, {"Panorama", 1346},
    {"Forward_Play", 1111}, {"Backward_Play", 1113}, {"Forward_Step", 1115}, {"Backward_Step", 1114},
    {"Fast_Forward", 1117}, {"Fast_Backward", 1116}, {"Go_Start", 1118}, {"Go_End", 1119}, {"Pause", 1112}, {"Partial_Save", 1109}, {"Trovix", 1296},
    {"Print", 1110}, {"Image_Adjust", 1100}, {"CD_Backup", 1101}, {"Option", 1108}, {"Search_Event", 1102},
    {"Power", 1104}, {"Vindex_ArrowUp", 1350}, {"Vindex_ArrowDown", 1351}, {"Vindex_ArrowRight", 1353},
    {"Vindex_ArrowLeft", 1352}, {"Previous_Time", 1120}, {"Next_Time", 1121},
};

} // namespace

// A linear search; 0 can mean "no command" because no entry of the table has that id.
int CommandOfSkinName(std::string_view name)
{
    for (const NamedCommand& command : kSkinCommands) {
        if (command.name == name) {
            return command.id;
        }
    }
    return 0;
}

bool PressMute(bool muteOn, bool skinHasOther, VolumeState& state)
{
    if (skinHasOther) {
        // With both buttons each has one fixed job: at volume 7000 "MuteOn" saves 7000 and sets
        // -1, and "MuteOff" then puts 7000 back.
        if (muteOn) {
            state.saved = state.volume;
            state.volume = -1;
        } else {
            state.volume = state.saved;
        }
        return true;
    }
    // With a single button muteOn is not looked at; the present volume decides, and only one above
    // 0 is saved and muted.
    if (state.volume > 0) {
        state.saved = std::exchange(state.volume, -1);
    } else {
        state.volume = state.saved;
    }
    return false;
}

void SkinButtons::Mute(bool muteOn)
{
    const std::string_view self = muteOn ? "MuteOn" : "MuteOff";
    const std::string_view other = muteOn ? "MuteOff" : "MuteOn";
    if (PressMute(muteOn, m_targets.HasButton(other), m_volume)) {
        m_targets.ShowButton(self, false);
        m_targets.ShowButton(other, true);
    }
    m_targets.ApplyVolume(m_volume.volume);
}

intptr_t SkinButtons::OnClick(uintptr_t button, std::string_view name)
{
    if (name == "MuteOn" || name == "MuteOff") {
        Mute(name == "MuteOn");
    } else if (name == "Zoom_Crop") {
        m_targets.OnZoomCrop();
    } else if (name == "CalendarOnOff") {
        m_targets.OnCalendarOnOff();
    } else if (name == "SearchTime") {
        m_targets.OnSearchTime();
    } else if (const int id = CommandOfSkinName(name); id != 0) {
        m_dispatch.OnCommand(id);
    }
    // Runs after the command or local action, and also for names that matched nothing.
    return m_targets.FireButtonEvent(button, name);
}

} // namespace qarn::commands
