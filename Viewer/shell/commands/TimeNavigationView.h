#pragma once

// What the date and time navigation asks of the view: the recorded hours,
// closing and reopening the channels, its pickers, sliders, calendar texts
// and the time line. The view implements it; tests fake it.

#include "Viewer/shell/view/CalendarStep.h"
#include "Viewer/shell/view/GoToDateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace qarn::commands {

// A recorded hour the file manager found, with the "d" flag of a repeated
// hour.
struct RecordedHour {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int repeated = 0;
    bool operator==(const RecordedHour&) const = default;
};

// The date and hour the view shows, with the "d" flag of the recording.
struct CurrentDate {
    view::ViewDateTime at;
    int repeated = 0;
};

class ITimeNavigationView {
public:
    virtual ~ITimeNavigationView() = default;
    // The recorded hour before (-1) or after (+1) the current one; nothing
    // when there is none.
    virtual std::optional<RecordedHour> FindRecordedHour(int direction) = 0;
    virtual void StopAll() = 0;
    // Every channel's video overlay on and its display rectangles reset.
    virtual void ResetVideoWindows() = 0;
    // The date picker and the template calendar show the date.
    virtual void ShowFoundDate(int year, int month, int day) = 0;
    virtual void GoToDateTime(const view::GoToRequest& request) = 0;
    // Loads the day into the time line and the lists, then goes to the moment.
    virtual void GoToDay(const view::GoToRequest& request) = 0;
    // Clears the panorama channel and redraws the tiles.
    virtual void ShowPanoramaOff() = 0;
    virtual void SetPositionSlider(int position) = 0;
    virtual void ApplyVolume(int volume) = 0;
    // Moves the time line's time window to a slider position.
    virtual void MoveTimeLine(int position) = 0;
    virtual view::CalendarDate ShownCalendarDate() const = 0;
    virtual void StepCalendar(int years, int months) = 0;
    virtual void SetSkinText(std::string_view name, const std::string& text) = 0;
};

} // namespace qarn::commands
