/*
 * Runs the view's start from timers: Arm schedules the skin or the form start, which brings up the
 * sites, asks for the password and arms the periodic refresh. Refresh in turn arms stall timers,
 * whose ids come back through OnTimer's default branch.
 */
#include "Viewer/shell/view/ViewStart.h"

#include "Viewer/shell/view/SiteStart.h"
#include "Viewer/shell/view/TemplateLayout.h"

namespace qarn::view {

// The timer callback captures this, so the object must stay at its address while timers can fire.
ViewStart::ViewStart(IStdTimerHost& host, qarn::platform::Clock& clock, IViewSiteTable& sites, PlayState& state,
    ViewTimes& times, IViewStartActions& actions, StartOptions options)
    : m_clock(clock), m_sites(sites), m_state(state), m_times(times), m_actions(actions),
      m_options(options), m_timers(host, [this](int id) { OnTimer(id); })
{
}

void ViewStart::Arm()
{
    m_timers.Arm(m_options.skin ? kSkinStartTimer : kFormStartTimer, kStartDelayMs);
}

void ViewStart::OnTimer(int id)
{
    switch (id) {
    case kSkinStartTimer:
        SkinStart();
        return;
    case kFormStartTimer:
        FormStart();
        return;
    case kRefreshTimer:
        Refresh();
        return;
    default:
        OnStallTimer(m_timers, m_sites, id, m_state.playMode.load());
        return;
    }
}

// The sites come up, the first layout is shown, and the messages that
// waited meanwhile reach them.
void ViewStart::StartSites()
{
    m_actions.InitializeSites();
    const StartLayout layout = StartLayoutOf(
        m_options.commandLineStart, m_options.startChannel, m_options.screenMode, m_sites.ChannelCount());
    // The chosen mode replaces the configured one in both places; a command-line start therefore
    // leaves 1 here.
    m_options.screenMode = layout.mode;
    m_state.screenMode = layout.mode;
    m_actions.ShowChannelLayout(layout.mode, layout.channel);
    // Comes last because it runs the held messages at once, and they need initialised sites and a
    // layout.
    m_gate.MarkReady();
}

void ViewStart::SkinStart()
{
    // Killed first, so that the start cannot run again while the initialisation dispatches queued
    // work.
    m_timers.Kill(kSkinStartTimer);
    StartSites();
    m_actions.ResetChannelOrder();
    m_actions.StopAll();
    m_actions.RedrawChannels();
    // After a refusal no day is opened, the refresh timer stays unarmed and m_started stays false.
    if (!PasswordAccepted())
        return;
    ViewDateTime at = m_options.start;
    if (!m_options.commandLineStart) {
        const qarn::platform::LocalTime now = m_clock.Now();
        at = {now.year, now.month, now.day, now.hour, now.minute, now.second, 0};
    }
    m_actions.GoToDay(at);
    m_timers.Arm(kRefreshTimer, kRefreshPeriodMs);
    m_started = true;
}

void ViewStart::FormStart()
{
    m_timers.Kill(kFormStartTimer);
    StartSites();
    m_actions.ResetChannelOrder();
    m_actions.RedrawChannels();
    if (!PasswordAccepted())
        return;
    m_actions.EnableTemplateButtons(kEnabledByFormStart);
    m_timers.Arm(kRefreshTimer, kRefreshPeriodMs);
    m_started = true;
    // Refreshes at once instead of waiting for the first timer period; unlike the skin start, this
    // one goes to no day.
    Refresh();
}

// The start-up password of either layout; a refusal closes the program.
bool ViewStart::PasswordAccepted()
{
    if (m_actions.CheckStartPassword())
        return true;
    m_actions.PowerOff();
    return false;
}

void ViewStart::Refresh()
{
    const RefreshOutcome outcome = RunRefresh(m_sites, m_state, m_times);
    // A skipped pass arms no stall recovery and leaves the display as it was.
    if (outcome.skipped) {
        return;
    }
    ArmStallRecovery(m_timers, outcome.stalledChannels);
    m_actions.ShowRefresh(outcome, m_times.currentTime);
}

} // namespace qarn::view
