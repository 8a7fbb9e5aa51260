/*
 * Turns time choices from sliders, calendar buttons, the time line and event lists into jump
 * requests to the view. The handlers check their input first, so a refused request leaves playback
 * as it was; most then stop the channels and ask the view to go to a date, hour and run of that
 * hour. The current date, play state and calendar clock are shared through the deps, so changes
 * made here are seen by their other users.
 */
#include "Viewer/shell/commands/TimeNavigation.h"

#include <algorithm>
#include <cstdio>

namespace qarn::commands {

namespace {

// The position slider covers one hour in seconds, 0 to 3599.
constexpr int kLastPosition = 59 * 60 + 59;

// A packed value that is a time of one day: the hour slot and the time
// within it in range (the split would wrap anything else silently).
bool IsTimeOfDay(uint32_t packed)
{
    return packed / kSlotTimeHourSlot < 48 && packed % kSlotTimeHourSlot < 3'600'000;
}

std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

// A name or a control id is enough, tested in this order; the volume slider is known by name only.
Slider SliderOf(int controlId, std::string_view name)
{
    if (name == "Volume_Slider") {
        return Slider::Volume;
    }
    if (controlId == 1349 || name == "Vindex_SliderTime") {
        return Slider::TimeLine;
    }
    if (controlId == 1142 || name == "Speed_Slider") {
        return Slider::Speed;
    }
    if (controlId == 1143 || name == "Play_Pos_Slider") {
        return Slider::Position;
    }
    return Slider::Other;
}

// Searches before it touches anything: with no hour to go to, playback, panorama and date stay as
// they are.
bool TimeNavigation::GoToRecordedHour(int direction)
{
    if (m_deps.gate.busy) {
        return false;
    }
    const std::optional<RecordedHour> found = m_deps.view.FindRecordedHour(direction);
    if (!found) {
        return false;
    }
    if (m_deps.state.playMode.load() != kPlayPause) {
        m_deps.transport.OnPause();
    }
    if (m_deps.state.panorama.load() != 0) {
        m_deps.view.ShowPanoramaOff();
        m_deps.zoom.OnPanorama();
    }
    m_deps.view.StopAll();
    m_deps.view.ResetVideoWindows();
    view::ViewDateTime& at = m_deps.current.at;
    const RecordedHour shown{at.year, at.month, at.day, at.hour, m_deps.current.repeated};
    // The repeat flag takes part in the comparison, so the second run of the same clock hour
    // counts as a different hour and updates the current date.
    if (*found != shown) {
        at.year = found->year;
        at.month = found->month;
        at.day = found->day;
        at.hour = found->hour;
        m_deps.current.repeated = found->repeated;
        m_deps.view.ShowFoundDate(found->year, found->month, found->day);
    }
    m_deps.transport.ClearBoundary();
    // The found hour's own run: the second run of a repeated hour is an hour
    // of its own, and going to the first would find it again for ever.
    m_deps.view.GoToDateTime({{found->year, found->month, found->day, found->hour, 0, 0, 0}, found->repeated});
    return true;
}

// Each slider listens to different moments of a drag: the volume follows the thumb, the time line
// takes all codes but the end, and the speed is set only at the end.
bool TimeNavigation::OnHScroll(Slider slider, int code, int position)
{
    switch (slider) {
    case Slider::Volume:
        if (code == kThumbTrack) {
            // Position 7 gives volume 7000.
            m_deps.state.nVolume = position * 1000;
            m_deps.view.ApplyVolume(m_deps.state.nVolume.load());
        }
        return true;
    case Slider::TimeLine:
        if (code != kEndTrack) {
            m_deps.view.MoveTimeLine(position);
        }
        return true;
    case Slider::Speed:
        if (code == kEndTrack) {
            m_deps.transport.SetSpeed(position);
        }
        return true;
    case Slider::Position:
        if (code == kThumbTrack) {
            m_tracking = true;
        } else if (code == kEndTrack) {
            OnPositionReleased(position);
            // Cleared only after the release is handled, so sliderTracking() still answers true
            // while the jump runs.
            m_tracking = false;
        }
        return true;
    case Slider::Other:
        break;
    }
    return false;
}

void TimeNavigation::OnPositionReleased(int position)
{
    // In panorama the release does not seek: the slider is put back to the earliest channel time,
    // if there is one.
    if (m_deps.state.panorama.load() != 0) {
        const SlotTime earliest = m_deps.sites.EarliestTime();
        if (earliest != kNoSlotTime) {
            int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
            SplitTimeValue(earliest, hour, minute, second, ms, repeated);
            m_deps.view.SetPositionSlider(minute * 60 + second);
        }
        return;
    }
    const int selected = m_deps.selected;
    if (position < 0 || position > kLastPosition || selected < 0 || selected >= m_deps.sites.ChannelCount()) {
        return;
    }
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(m_deps.sites.Site(selected).DecodedTime(), hour, minute, second, ms, repeated);
    SlotTime chosen = 0;
    // The slider gives only minute and second: position 754 is 12 minutes 34 seconds. Hour,
    // milliseconds and run come from the selected channel's decoded time.
    ComposeTimeMs(hour, position / 60, position % 60, ms, repeated, chosen);
    m_deps.state.nTimeMs = static_cast<int32_t>(chosen);
    m_deps.transport.ClearBoundary();
    m_deps.view.StopAll();
    GoToCurrentDay(m_deps.current.at.hour, position / 60, position % 60, repeated);
}

// Hour and minute presses only change the clock and its texts; the jump waits for
// OnCalendarTimeButton. Year and month steps go straight to the view.
bool TimeNavigation::OnCalendarButton(std::string_view name)
{
    struct Step {
        std::string_view name;
        int years, months, hours, minutes;
    };
    static constexpr Step kSteps[] = {
        {"Calendar_Year_Up", 1, 0, 0, 0}, {"Calendar_Year_Down", -1, 0, 0, 0},
        {"Calendar_Month_Up", 0, 1, 0, 0}, {"Calendar_Month_Down", 0, -1, 0, 0},
        {"Calendar_Hour_Up", 0, 0, 1, 0}, {"Calendar_Hour_Down", 0, 0, -1, 0},
        {"Calendar_Min_Up", 0, 0, 0, 1}, {"Calendar_Min_Down", 0, 0, 0, -1},
    };
    const auto step = std::find_if(std::begin(kSteps), std::end(kSteps), [name](const Step& s) { return s.name == name; });
    if (step == std::end(kSteps)) {
        return false;
    }
    if (step->years != 0 || step->months != 0) {
        m_deps.view.StepCalendar(step->years, step->months);
        return true;
    }
    m_deps.calendar.hour += step->hours;
    m_deps.calendar.minute += step->minutes;
    // Brings the stepped values back into range: minute 59 plus 1 becomes 60 and is clamped to 59,
    // with no carry into the hour.
    ShowCalendarTexts();
    return true;
}

bool TimeNavigation::OnCalendarTimeButton(std::string_view name)
{
    const bool hourButton = name == "Calendar_Hour_Up" || name == "Calendar_Hour_Down";
    const bool minuteButton = name == "Calendar_Min_Up" || name == "Calendar_Min_Down";
    if (!hourButton && !minuteButton) {
        return false;
    }
    CalendarClock& calendar = m_deps.calendar;
    if (calendar.hour >= 0 && calendar.hour <= 23 && calendar.minute >= 0 && calendar.minute <= 59) {
        // Set ahead of the jump, so the flag already stands when the view starts to open the new
        // time.
        calendar.dayLoaded = true;
        // An hour button goes to the first run of the chosen hour, while a minute button stays in
        // the run now shown.
        GoToCurrentDay(calendar.hour, calendar.minute, 0, hourButton ? 0 : m_deps.current.repeated);
    }
    ShowCalendarTexts();
    return true;
}

void TimeNavigation::ShowCalendarTexts()
{
    CalendarClock& calendar = m_deps.calendar;
    // The clamped values are written back to the shared clock, not just displayed, so later steps
    // start from a valid time.
    calendar.hour = std::clamp(calendar.hour, 0, 23);
    calendar.minute = std::clamp(calendar.minute, 0, 59);
    const view::CalendarDate shown = m_deps.view.ShownCalendarDate();
    char year[16];
    std::snprintf(year, sizeof year, "%04d", shown.year);
    char date[32];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", shown.month, shown.day, shown.year);
    m_deps.view.SetSkinText("Calendar_Year", year);
    m_deps.view.SetSkinText("Calendar_Month", TwoDigits(shown.month));
    m_deps.view.SetSkinText("Calendar_Hour", TwoDigits(calendar.hour));
    m_deps.view.SetSkinText("Calendar_Min", TwoDigits(calendar.minute));
    m_deps.view.SetSkinText("CalendarDate", date);
}

// The day comes from the shared current date, so a caller that wants another day must change that
// first; milliseconds are always 0.
void TimeNavigation::GoToCurrentDay(int hour, int minute, int second, int repeated)
{
    const view::ViewDateTime& at = m_deps.current.at;
    m_deps.view.GoToDateTime({{at.year, at.month, at.day, hour, minute, second, 0}, repeated});
}

bool TimeNavigation::OnGoToPackedTime(uint32_t packed)
{
    // Must come before the stop below, or a bad value would halt playback without a jump.
    if (!IsTimeOfDay(packed)) {
        return false;
    }
    if (m_deps.state.panorama.load() != 0) {
        m_deps.zoom.OnPanorama();
    }
    m_deps.view.StopAll();
    m_deps.state.nTimeMs = static_cast<int32_t>(packed);
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(packed, hour, minute, second, ms, repeated);
    // The clock is set before the texts are drawn, as ShowCalendarTexts reads it from there.
    m_deps.calendar.hour = hour;
    m_deps.calendar.minute = minute;
    ShowCalendarTexts();
    GoToCurrentDay(hour, minute, second, repeated);
    return true;
}

bool TimeNavigation::OnGoToEventTime(uint32_t packed)
{
    // Here 0 means no event, though the same value passes as a time of day in OnGoToPackedTime.
    if (packed == 0 || !IsTimeOfDay(packed)) {
        return false;
    }
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(packed, hour, minute, second, ms, repeated);
    const view::ViewDateTime& at = m_deps.current.at;
    // Uses GoToDay rather than GoToDateTime, so the view also loads the day's time line and lists.
    m_deps.view.GoToDay({{at.year, at.month, at.day, hour, minute, second, 0}, repeated});
    return true;
}

} // namespace qarn::commands
