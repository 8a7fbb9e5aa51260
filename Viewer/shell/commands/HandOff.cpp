/*
 * Turns a packed date and time into a delayed jump, and serves the reopen requests. An accepted
 * hand-off stops the channels, shows one of them, stores the moment and sets the busy flag until
 * OnWaitOver releases it and jumps.
 */
#include "Viewer/shell/commands/HandOff.h"

namespace qarn::commands {

namespace {

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

} // namespace

// Date 20240315 with time 14253007 gives 15 March 2024, 14:25:30, channel 7. The outputs are
// filled even when the result is false, so use them only after true. The channel is not checked
// against the number in use.
bool SplitHandOff(uint32_t date, uint32_t time, view::ViewDateTime& moment, int& channel)
{
    moment.year = static_cast<int>(date / 10000);
    moment.month = static_cast<int>(date % 10000 / 100);
    moment.day = static_cast<int>(date % 100);
    moment.hour = static_cast<int>(time / 1000000);
    moment.minute = static_cast<int>(time % 1000000 / 10000);
    moment.second = static_cast<int>(time % 10000 / 100);
    moment.subSecond = 0;
    channel = static_cast<int>(time % 100);
    // The month range is tested before DaysIn, which would otherwise index outside its table.
    return moment.year >= 1970 && moment.year <= 9999 && moment.month >= 1 && moment.month <= 12 &&
        moment.day >= 1 && moment.day <= DaysIn(moment.year, moment.month) && moment.hour < 24 &&
        moment.minute < 60 && moment.second < 60;
}

HandOff::HandOff(const HandOffDeps& deps) : m_deps(deps), m_timers(deps.timerHost, [this](int) { OnWaitOver(); })
{
}

bool HandOff::GoToPackedDateTime(uint32_t date, uint32_t time)
{
    view::ViewDateTime moment;
    int channel = 0;
    if (!SplitHandOff(date, time, moment, channel) || channel >= m_deps.layout.channelCount || m_deps.gate.busy) {
        return false;
    }
    if (m_deps.state.playMode.load() != kPlayPause) {
        m_deps.transport.OnPause();
    }
    m_deps.view.StopAll();
    m_deps.modes.Show(1, channel);
    m_deps.gate.busy = true;
    m_pending = view::GoToRequest{moment};
    // If the timer cannot be armed, the jump happens at once; otherwise the busy flag would stay
    // set and block later commands.
    if (!m_timers.Arm(kHandOffWaitTimer, kHandOffWaitMs)) {
        OnWaitOver();
    }
    return true;
}

void HandOff::OnWaitOver()
{
    // Killing the timer here is what makes it fire only once.
    m_timers.Kill(kHandOffWaitTimer);
    m_deps.gate.busy = false;
    m_deps.view.GoToDay(m_pending);
}

void HandOff::OnReopen(uintptr_t which)
{
    // Both end marks are cleared for any request, even one that is neither 0 nor 1.
    m_deps.times.atEnd = 0;
    m_deps.times.atStart = 0;
    if (which == 0) {
        m_deps.view.ReopenAtStoredTime();
        return;
    }
    if (which == 1) {
        const platform::LocalTime now = m_deps.clock.Now();
        m_deps.view.GoToDay({{now.year, now.month, now.day, now.hour, now.minute, now.second, 0}, now.daylight ? 1 : 0});
    }
}

} // namespace qarn::commands
