#pragma once

// Which of the view's buttons, sliders and lists are enabled and checked,
// decided from a snapshot of what plays. The view applies the result to the
// skin button of each name, else to the template control of that name.

#include <map>

namespace qarn::view {

enum class Control {
    Pause, ForwardPlay, BackwardPlay, FastForward, FastBackward, ForwardStep, BackwardStep, GoStart, GoEnd,
    Panorama, Zoom, Print, PreviousTime, NextTime, ImageAdjust,
    SpeedSlider, PlayPosSlider, TemplateVolumeSlider, SkinVolumeSlider,
    DatePicker, TimePicker, YearList, MonthList, DayList,
    CalendarButtons, TimeLineArrows,
    Mode01, Mode04, Mode09, Mode16, Next, ChannelButtons, Power, Tools, MuteOn, MuteOff,
    ZoomCrop, Search, Option, SearchEvent, Trovix, PartialSave, CdBackup,
};

// The skin name of a control: empty for the template's own controls (its
// volume slider, lists and pickers); for the groups of buttons, the stem of
// their names.
const char* SkinName(Control control);

struct ControlSnapshot {
    int playMode = 13;
    int boundary = 0; // 0 none, 1 after Go_Start, 2 after Go_End
    int screenMode = 4;
    int channelCount = 32;
    bool anyOpen = false;
    bool selectedOpen = false;
    bool h264Stream = false;
    bool restrict9And16 = false;
    // The skin's buttons are in use (else the template controls).
    bool skinButtons = false;
    bool recorderRunning = false;
    // One of the application's export permissions is granted.
    bool exportPermitted = false;
    bool selectedZoomed = false;
};

// What changes: a control missing from a map keeps its state.
struct ControlStates {
    std::map<Control, bool> enabled;
    std::map<Control, bool> checked;
    // The channel buttons 0 .. channelCount - 1 are meant by ChannelButtons.
};

ControlStates TransportButtonStates(const ControlSnapshot& snapshot);
// The states for one transport type (play mode - 13): check marks and the
// type-dependent enable states; the step types 5 and 6 change nothing.
void ApplyTransportType(const ControlSnapshot& snapshot, int type, ControlStates& states);
ControlStates AllControlsDisabled();
// The transport buttons of one direction (play, fast, step and the go-edge
// button of that side) enabled or disabled.
ControlStates TransportSideStates(bool forward, bool enabled);

} // namespace qarn::view
