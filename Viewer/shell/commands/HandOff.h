#pragma once

// The date, time and channel another start of the program hands over, and
// the reopen requests: the channel alone on screen, then after a second's
// wait (a single-shot timer holding the busy flag) the go-to of that moment.
// A hand-off for a channel outside those in use or an impossible date or
// time is ignored.

#include "Platform/Clock.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/shell/commands/ChannelModes.h"
#include "Viewer/shell/commands/TransportCommands.h"
#include "Viewer/shell/view/GoToDateTime.h"
#include "Viewer/shell/view/ViewTimers.h"

#include <cstdint>

namespace qarn::commands {

inline constexpr unsigned kHandOffWaitMs = 1000;
inline constexpr int kHandOffWaitTimer = 2;

class INavigationView {
public:
    virtual ~INavigationView() = default;
    // Closes every channel's recording.
    virtual void StopAll() = 0;
    // The go-to of a day at a moment.
    virtual void GoToDay(const view::GoToRequest& request) = 0;
    // Reopens every tile at the play state's stored time.
    virtual void ReopenAtStoredTime() = 0;
};

struct HandOffDeps {
    TransportCommands& transport;
    ChannelModes& modes;
    const ChannelModeState& layout;
    PlayState& state;
    view::ViewTimes& times;
    INavigationView& view;
    CommandGate& gate;
    IStdTimerHost& timerHost;
    platform::Clock& clock;
};

// The moment and channel of a hand-off (date YYYYMMDD, time HHMMSS x 100 +
// channel); false when the date or time cannot be.
bool SplitHandOff(uint32_t date, uint32_t time, view::ViewDateTime& moment, int& channel);

class HandOff {
public:
    explicit HandOff(const HandOffDeps& deps);
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;

    // False when ignored (bad values, or another command runs).
    bool GoToPackedDateTime(uint32_t date, uint32_t time);
    // 0: every tile again at the stored time; 1: the present moment with the
    // present daylight-saving state.
    void OnReopen(uintptr_t which);

private:
    void OnWaitOver();

    HandOffDeps m_deps;
    view::GoToRequest m_pending;
    view::ViewTimers m_timers;
};

} // namespace qarn::commands
