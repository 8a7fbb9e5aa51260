/*
 * Works out, from one snapshot of playback, which controls become enabled or checked.
 * TransportButtonStates lays down the general states and then passes the same maps to
 * ApplyTransportType, which overwrites those that depend on the transport type, so the order of
 * the calls decides the result. AllControlsDisabled and TransportSideStates build smaller sets of
 * their own. A control without an entry keeps what it shows, so leaving one out differs from
 * setting it to false.
 */
#include "Viewer/shell/view/ControlStates.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace qarn::view {
namespace {

// Assigns rather than merges: when two calls name the same control, the later one wins. The
// functions below rely on this to lay down a broad rule and then narrow it.
void Enable(ControlStates& states, std::initializer_list<Control> controls, bool enabled)
{
    for (const Control control : controls) {
        states.enabled[control] = enabled;
    }
}

// With type = play mode - 13 these are types 0, 5 and 6. ApplyTransportType returns early for 5
// and 6, so in calls that derive the type this way its review branch is reached for mode 13 alone.
bool ReviewMode(int playMode)
{
    return playMode == 13 || playMode == 18 || playMode == 19;
}

void EnableForwardSide(ControlStates& states, bool enabled)
{
    Enable(states, {Control::ForwardPlay, Control::GoEnd, Control::ForwardStep, Control::FastForward}, enabled);
}

void EnableBackwardSide(ControlStates& states, bool enabled)
{
    Enable(states, {Control::GoStart, Control::FastBackward, Control::BackwardPlay, Control::BackwardStep}, enabled);
}

// At a boundary one side is on and the other off, whatever is open. With boundary 1, the forward
// side (mark 1) gives true and the backward side (mark 2) gives false. With boundary 0 both follow
// anyOpen.
bool SideEnabled(int boundary, int enablingMark, bool anyOpen)
{
    if (boundary == enablingMark) {
        return true;
    }
    return boundary == 0 ? anyOpen : false;
}

} // namespace

const char* SkinName(Control control)
{
    switch (control) {
    case Control::Pause: return "Pause";
    case Control::ForwardPlay: return "Forward_Play";
    case Control::BackwardPlay: return "Backward_Play";
    case Control::FastForward: return "Fast_Forward";
    case Control::FastBackward: return "Fast_Backward";
    case Control::ForwardStep: return "Forward_Step";
    case Control::BackwardStep: return "Backward_Step";
    case Control::GoStart: return "Go_Start";
    case Control::GoEnd: return "Go_End";
    case Control::Panorama: return "Panorama";
    case Control::Zoom: return "Zoom";
    case Control::Print: return "Print";
    case Control::PreviousTime: return "Previous_Time";
    case Control::NextTime: return "Next_Time";
    case Control::ImageAdjust: return "Image_Adjust";
    case Control::SpeedSlider: return "Speed_Slider";
    case Control::PlayPosSlider: return "Play_Pos_Slider";
    case Control::TemplateVolumeSlider: return "";
    case Control::SkinVolumeSlider: return "Volume_Slider";
    case Control::DatePicker: return "";
    case Control::TimePicker: return "";
    case Control::YearList: return "";
    case Control::MonthList: return "";
    case Control::DayList: return "";
    case Control::CalendarButtons: return "Calendar";
    case Control::TimeLineArrows: return "Vindex_Arrow";
    case Control::Mode01: return "Mode01";
    case Control::Mode04: return "Mode04";
    case Control::Mode09: return "Mode09";
    case Control::Mode16: return "Mode16";
    case Control::Next: return "Next";
    // A format pattern, not a finished name. ControlTargetsOf handles the channel, calendar and
    // arrow groups before it would ask for a name here.
    case Control::ChannelButtons: return "Channel%02d";
    case Control::Power: return "Power";
    case Control::Tools: return "Tools";
    case Control::MuteOn: return "MuteOn";
    case Control::MuteOff: return "MuteOff";
    case Control::ZoomCrop: return "Zoom_Crop";
    case Control::Search: return "Search";
    case Control::Option: return "Option";
    case Control::SearchEvent: return "Search_Event";
    case Control::Trovix: return "Trovix";
    case Control::PartialSave: return "Partial_Save";
    case Control::CdBackup: return "CD_Backup";
    }
    // Reached for a value outside the enumeration. The switch has no default, so compilers that
    // check enum switches can report a newly added control.
    return "";
}

// Walks the enumeration by number, so Pause must stay its first value and CdBackup its last; a
// control added after CdBackup would be missed. No check marks are entered, so those on screen
// stay.
ControlStates AllControlsDisabled()
{
    ControlStates states;
    for (int c = static_cast<int>(Control::Pause); c <= static_cast<int>(Control::CdBackup); ++c) {
        const auto control = static_cast<Control>(c);
        // The position slider is not among them.
        if (control != Control::PlayPosSlider) {
            states.enabled[control] = false;
        }
    }
    return states;
}

// Changes states in place. A type outside 0..4 returns before the first write, so the caller's
// Pause, marks and mode buttons all survive.
void ApplyTransportType(const ControlSnapshot& s, int type, ControlStates& states)
{
    if (type < 0 || type > 4) {
        return;
    }
    states.enabled[Control::Pause] = type != 0 && s.anyOpen;
    constexpr std::array kMarks{Control::ForwardPlay, Control::BackwardPlay, Control::FastForward,
        Control::FastBackward, Control::ForwardStep, Control::BackwardStep};
    // Position i stands for type i + 1, so the order of kMarks matters. Type 3 checks FastForward
    // and unchecks the other five; type 0 matches none and clears all six. The step buttons would
    // need types 5 and 6, which have already returned, so here they are unchecked.
    for (size_t i = 0; i < kMarks.size(); ++i) {
        states.checked[kMarks[i]] = static_cast<int>(i) + 1 == type;
    }
    // This turns the buttons off but not on again, so a stricter limit applied earlier by
    // TransportButtonStates stays in force.
    if (s.screenMode > 15) {
        Enable(states, {Control::BackwardPlay, Control::BackwardStep}, false);
    }
    if (type == 2) {
        states.enabled[Control::Mode16] = false;
        states.enabled[Control::Mode09] = !s.h264Stream && s.channelCount >= 8;
    } else {
        states.enabled[Control::Mode16] = s.channelCount > 15 && !s.restrict9And16;
        // The comparison is strict, so Mode09 needs 8 channels with the skin's buttons and 16 with
        // the template controls. With 12 channels and no restriction, the skin enables Mode09 and
        // the template does not; Mode16 needs 16 in both cases.
        const int needed = s.skinButtons ? 7 : 15;
        states.enabled[Control::Mode09] = s.channelCount > needed && !s.restrict9And16;
    }
    const bool review = ReviewMode(s.playMode);
    Enable(states, {Control::ZoomCrop, Control::Search, Control::Option, Control::SearchEvent}, review);
    states.enabled[Control::Trovix] = review && s.anyOpen && s.selectedOpen;
    // Print may have been enabled earlier because some channel is open. It is withdrawn here
    // unless the selected channel itself is open in a review mode.
    if (!s.selectedOpen || !review) {
        Enable(states, {Control::PartialSave, Control::Print, Control::Trovix, Control::CdBackup}, false);
        return;
    }
    if (s.playMode == 13) {
        states.enabled[Control::ZoomCrop] = true;
    }
    // The export permission matters while the template controls are in use; with the skin's
    // buttons a running recorder is enough.
    states.enabled[Control::PartialSave] = s.recorderRunning && (s.skinButtons || s.exportPermitted);
    Enable(states, {Control::Print, Control::Trovix}, true);
    states.enabled[Control::CdBackup] = s.recorderRunning;
}

ControlStates TransportButtonStates(const ControlSnapshot& s)
{
    ControlStates states;
    // For modes 13 to 17 ApplyTransportType replaces this value below. It lasts for the other
    // modes, such as 18 and 19.
    states.enabled[Control::Pause] = s.anyOpen && s.playMode != 13;
    EnableForwardSide(states, SideEnabled(s.boundary, 1, s.anyOpen));
    EnableBackwardSide(states, SideEnabled(s.boundary, 2, s.anyOpen));
    Enable(states,
        {Control::Panorama, Control::Zoom, Control::Print, Control::PreviousTime, Control::NextTime,
            Control::ImageAdjust, Control::SpeedSlider, Control::PlayPosSlider, Control::TemplateVolumeSlider},
        s.anyOpen);
    states.checked[Control::ZoomCrop] = s.selectedZoomed;
    Enable(states, {Control::DatePicker, Control::TimePicker, Control::YearList, Control::MonthList, Control::DayList},
        true);
    // Must come after EnableBackwardSide, which would switch both buttons on again. At screen mode
    // 9 an H.264 stream loses backward play and step, while other streams keep them up to 15.
    if ((s.h264Stream && s.screenMode > 8) || (!s.h264Stream && s.screenMode > 15)) {
        Enable(states, {Control::BackwardPlay, Control::BackwardStep}, false);
    }
    // Outside the review modes no entry is made, so the calendar buttons stay as they were.
    if (ReviewMode(s.playMode)) {
        states.enabled[Control::CalendarButtons] = true;
    }
    states.enabled[Control::TimeLineArrows] = true;
    Enable(states,
        {Control::Mode01, Control::Mode04, Control::Next, Control::ChannelButtons, Control::Power, Control::Tools,
            Control::MuteOn, Control::MuteOff, Control::SkinVolumeSlider},
        true);
    // These mode button values last for play modes outside 13..17; for the others
    // ApplyTransportType sets both again with its own channel limits.
    const bool nineAllowed = !s.restrict9And16 && s.channelCount >= 8;
    if (s.skinButtons) {
        states.enabled[Control::Mode09] = nineAllowed;
        states.enabled[Control::Mode16] = nineAllowed;
    } else {
        // When nine pictures are not allowed the template's Mode09 gets no entry here, so unless
        // ApplyTransportType adds one it keeps its state.
        if (nineAllowed) {
            states.enabled[Control::Mode09] = true;
        }
        states.enabled[Control::Mode16] = !s.restrict9And16;
    }
    // Has to run last, because it overrides Pause, Print and the mode buttons set above.
    ApplyTransportType(s, s.playMode - 13, states);
    return states;
}

// Returns entries for the four buttons of one side; the opposite side has none and so is left
// untouched when the result is applied.
ControlStates TransportSideStates(bool forward, bool enabled)
{
    ControlStates states;
    if (forward) {
        EnableForwardSide(states, enabled);
    } else {
        EnableBackwardSide(states, enabled);
    }
    return states;
}

} // namespace qarn::view
