/*
 * Carries control states to the widgets on screen. ControlTargetsOf expands one Control into pairs
 * of skin name and template id, and ApplyControlStates looks up each pair, first in the skin and
 * then in the template form. Enabled states are applied before check marks, both through the same
 * lookup.
 */
#include "Viewer/shell/view/ControlTargets.h"

#include "Viewer/shell/view/TemplateLayout.h"

#include <cstdio>

namespace qarn::view {
namespace {

// Zero means that the template has no such control. The three button groups also end in the
// default, but their ids are made in ControlTargetsOf; SkinVolumeSlider, MuteOn, MuteOff and
// ZoomCrop can be reached through the skin alone.
int TemplateIdOf(Control control)
{
    switch (control) {
    case Control::Pause: return 1112;
    case Control::ForwardPlay: return 1111;
    case Control::BackwardPlay: return 1113;
    case Control::FastForward: return 1117;
    case Control::FastBackward: return 1116;
    case Control::ForwardStep: return 1115;
    case Control::BackwardStep: return 1114;
    case Control::GoStart: return 1118;
    case Control::GoEnd: return 1119;
    case Control::Panorama: return 1346;
    case Control::Zoom: return 1103;
    case Control::Print: return 1110;
    case Control::PreviousTime: return 1120;
    case Control::NextTime: return 1121;
    case Control::ImageAdjust: return 1100;
    case Control::SpeedSlider: return 1142;
    case Control::PlayPosSlider: return 1143;
    case Control::TemplateVolumeSlider: return 1299;
    case Control::DatePicker: return 1034;
    case Control::TimePicker: return 1035;
    case Control::YearList: return 1379;
    case Control::MonthList: return 1380;
    case Control::DayList: return 1381;
    case Control::Mode01: return 1332;
    case Control::Mode04: return 1334;
    case Control::Mode09: return 1336;
    case Control::Mode16: return 1339;
    case Control::Next: return 1105;
    case Control::Power: return 1104;
    case Control::Tools: return 32824;
    case Control::Search: return 1033;
    case Control::Option: return 1108;
    case Control::SearchEvent: return 1102;
    case Control::Trovix: return 1296;
    case Control::PartialSave: return 1109;
    case Control::CdBackup: return 1101;
    default: return 0;
    }
}

} // namespace

// The channel count matters for ChannelButtons alone; a count of zero or less gives an empty list,
// so nothing is applied for that group.
std::vector<ControlTarget> ControlTargetsOf(Control control, int channelCount)
{
    std::vector<ControlTarget> targets;
    switch (control) {
    case Control::ChannelButtons:
        for (int i = 0; i < channelCount; ++i) {
            // Large enough for any channel number: seven letters, at most ten digits and the
            // terminator take 18 bytes.
            char name[24];
            // The skin names channel buttons from 1: "Channel01" is channel 0.
            std::snprintf(name, sizeof name, "Channel%02d", i + 1);
            targets.push_back({name, ChannelButtonId(i)});
        }
        return targets;
    case Control::CalendarButtons: {
        // The order of the names is tied to the ids: Calendar_Year_Up is 1354 and
        // Calendar_Min_Down is 1361. Moving a name would send its state to another template
        // button.
        constexpr const char* kNames[] = {"Calendar_Year_Up", "Calendar_Year_Down", "Calendar_Month_Up",
            "Calendar_Month_Down", "Calendar_Hour_Up", "Calendar_Hour_Down", "Calendar_Min_Up", "Calendar_Min_Down"};
        for (int i = 0; i < 8; ++i) {
            targets.push_back({kNames[i], 1354 + i});
        }
        return targets;
    }
    case Control::TimeLineArrows: {
        // Paired by position as well, from 1350 for the up arrow to 1353 for the right one, just
        // below the first calendar id.
        constexpr const char* kNames[] = {
            "Vindex_ArrowUp", "Vindex_ArrowDown", "Vindex_ArrowLeft", "Vindex_ArrowRight"};
        for (int i = 0; i < 4; ++i) {
            targets.push_back({kNames[i], 1350 + i});
        }
        return targets;
    }
    default:
        // Either half may be missing: DatePicker gives an empty name with 1034, MuteOn gives its
        // name with 0. ApplyControlStates tests both halves before using them.
        targets.push_back({SkinName(control), TemplateIdOf(control)});
        return targets;
    }
}

void ApplyControlStates(const ControlStates& states, int channelCount, IViewControls& skin, IViewControls& form)
{
    // The choice is made for each target, not for each control, so one group can be split, with
    // some buttons in the skin and the rest in the form.
    const auto apply = [&](Control control, bool value, bool check) {
        for (const ControlTarget& target : ControlTargetsOf(control, channelCount)) {
            IViewControls* set = nullptr;
            std::string name;
            if (!target.skinName.empty() && skin.Has(target.skinName)) {
                set = &skin;
                name = target.skinName;
            } else if (target.templateId != 0 && form.Has(std::to_string(target.templateId))) {
                set = &form;
                name = std::to_string(target.templateId);
            }
            if (set == nullptr) {
                continue;
            }
            if (check) {
                set->Check(name, value);
            } else {
                set->Enable(name, value);
            }
        }
    };
    for (const auto& [control, enabled] : states.enabled) {
        apply(control, enabled, false);
    }
    for (const auto& [control, checked] : states.checked) {
        apply(control, checked, true);
    }
}

} // namespace qarn::view
