#pragma once

// The view's window timers at work: the one-shot start of the skin (107) or
// template (108) layout, the one-second refresh (100) and the per-channel
// stall recovery (109 + channel). What they change on the screen and in the
// engine goes through IViewStartActions, which the view implements.

#include "Platform/Clock.h"
#include "Viewer/shell/view/GoToDateTime.h"
#include "Viewer/shell/view/RefreshTick.h"
#include "Viewer/shell/view/StartGate.h"
#include "Viewer/shell/view/ViewTimers.h"

namespace qarn::view {

class IViewStartActions {
public:
    virtual ~IViewStartActions() = default;
    // Initialises the channel sites (the channel count, a ninth with 8).
    virtual void InitializeSites() = 0;
    virtual void ShowChannelLayout(int mode, int channel) = 0;
    virtual void ResetChannelOrder() = 0;
    virtual void StopAll() = 0;
    // Every channel's display rectangles reset and its last picture redrawn.
    virtual void RedrawChannels() = 0;
    // The start-up password check; false when the operator is refused.
    virtual bool CheckStartPassword() = 0;
    // Stops the channels and closes the program.
    virtual void PowerOff() = 0;
    virtual void EnableTemplateButtons(const std::array<int, 3>& ids) = 0;
    virtual void GoToDay(const ViewDateTime& at) = 0;
    // The refresh's outcome shown: pause, disabled side, slider and clock.
    virtual void ShowRefresh(const RefreshOutcome& outcome, SlotTime currentTime) = 0;
};

struct StartOptions {
    bool skin = false;
    // A start time from the command line, and its channel.
    bool commandLineStart = false;
    ViewDateTime start;
    int startChannel = 0;
    int screenMode = 4;
};

class ViewStart {
public:
    ViewStart(IStdTimerHost& host, qarn::platform::Clock& clock, IViewSiteTable& sites, PlayState& state,
        ViewTimes& times, IViewStartActions& actions, StartOptions options);

    // Arms the start timer of the layout in use (100 ms on).
    void Arm();
    // Outside messages wait here until the sites are ready.
    StartGate& Gate() { return m_gate; }
    ViewTimers& Timers() { return m_timers; }
    // The screen mode the start laid out.
    int ScreenMode() const { return m_options.screenMode; }
    // The start tick ran to its end: the operator was let in and the
    // refresh runs.
    bool Started() const { return m_started; }

private:
    void OnTimer(int id);
    void StartSites();
    void SkinStart();
    void FormStart();
    bool PasswordAccepted();
    void Refresh();

    qarn::platform::Clock& m_clock;
    IViewSiteTable& m_sites;
    PlayState& m_state;
    ViewTimes& m_times;
    IViewStartActions& m_actions;
    StartOptions m_options;
    StartGate m_gate;
    ViewTimers m_timers;
    bool m_started = false;
};

} // namespace qarn::view
