#pragma once

// Moving through the recordings by time: the previous and next recorded
// hour, the position and other sliders, the calendar's hour and minute
// buttons, and the time-line and sensor-event clicks (a packed time of day
// on the current date). Times that cannot be are ignored.

#include "Viewer/shell/commands/CommandGate.h"
#include "Viewer/shell/commands/TimeNavigationView.h"
#include "Viewer/shell/commands/TransportCommands.h"
#include "Viewer/shell/commands/ZoomCommands.h"

#include <cstdint>
#include <string_view>

namespace qarn::commands {

// The sliders of the view, by skin name or template control id.
enum class Slider { Volume, TimeLine, Speed, Position, Other };
Slider SliderOf(int controlId, std::string_view name);

inline constexpr int kThumbTrack = 5;
inline constexpr int kEndTrack = 8;

// The skin calendar's hour and minute, and whether the day was loaded by
// the calendar's buttons (the next open report then keeps them).
struct CalendarClock {
    int hour = 0;
    int minute = 0;
    bool dayLoaded = false;
};

struct TimeNavigationDeps {
    TransportCommands& transport;
    ZoomCommands& zoom;
    view::IViewSiteTable& sites;
    PlayState& state;
    CommandGate& gate;
    CurrentDate& current;
    CalendarClock& calendar;
    const int& selected;
    ITimeNavigationView& view;
};

class TimeNavigation {
public:
    explicit TimeNavigation(const TimeNavigationDeps& deps) : m_deps(deps) {}

    // -1 previous, +1 next; false when dropped or no such hour exists.
    bool GoToRecordedHour(int direction);
    // False when the slider is none of the view's (the base handling runs).
    bool OnHScroll(Slider slider, int code, int position);
    bool sliderTracking() const { return m_tracking; }

    // Press (and repeat) and release of the calendar's buttons; false for
    // other names.
    bool OnCalendarButton(std::string_view name);
    bool OnCalendarTimeButton(std::string_view name);
    // Clamps the calendar's hour and minute and redraws its texts.
    void ShowCalendarTexts();

    // The time line's click (the packed time) and the sensor-event list's
    // (0: none); false when ignored.
    bool OnGoToPackedTime(uint32_t packed);
    bool OnGoToEventTime(uint32_t packed);

private:
    void OnPositionReleased(int position);
    void GoToCurrentDay(int hour, int minute, int second, int repeated);

    TimeNavigationDeps m_deps;
    bool m_tracking = false;
};

} // namespace qarn::commands
