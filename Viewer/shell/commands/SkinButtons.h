#pragma once

// What a skin button's name does in the view: the names that stand for a
// command run it through the view's dispatch, the mute buttons and a few
// others run here, and every name is then handed to the skin's own events,
// whose result the click returns. Names match exactly.

#include "Viewer/shell/commands/ViewDispatch.h"

#include <cstdint>
#include <string_view>

namespace qarn::commands {

// The command id a skin button name stands for; 0 for other names.
int CommandOfSkinName(std::string_view name);

// The mute buttons: "MuteOn" mutes and saves the volume; "MuteOff" gives the
// saved volume back. With only one of the two buttons in the skin, each
// press toggles.
struct VolumeState {
    int volume = 10000; // -1 muted
    int saved = 10000;
};
// Whether the skin swaps the two buttons (when it has the other one).
bool PressMute(bool muteOn, bool skinHasOther, VolumeState& state);

class ISkinButtonTargets {
public:
    virtual ~ISkinButtonTargets() = default;
    virtual bool HasButton(std::string_view name) const = 0;
    virtual void ShowButton(std::string_view name, bool shown) = 0;
    virtual void ApplyVolume(int volume) = 0;
    virtual void OnZoomCrop() = 0;
    virtual void OnCalendarOnOff() = 0;
    virtual void OnSearchTime() = 0;
    // The skin's own events of the button; their result is the click's.
    virtual intptr_t FireButtonEvent(uintptr_t button, std::string_view name) = 0;
};

class SkinButtons {
public:
    SkinButtons(ViewDispatch& dispatch, ISkinButtonTargets& targets, VolumeState& volume)
        : m_dispatch(dispatch), m_targets(targets), m_volume(volume)
    {
    }
    intptr_t OnClick(uintptr_t button, std::string_view name);

private:
    void Mute(bool muteOn);

    ViewDispatch& m_dispatch;
    ISkinButtonTargets& m_targets;
    VolumeState& m_volume;
};

} // namespace qarn::commands
