/*
 * Runs play, step, pause, edge jumps and speed over all channels. Play and step commands pass
 * Begin, which takes the shared busy gate, and give it back either when the wait timer fires or at
 * the end of a single step; commands arriving in between are dropped. Pause takes no gate, so the
 * other commands can call it while they hold it. The play mode in the shared state tells later
 * commands which direction was running and whether a step continues an earlier one.
 */
#include "Viewer/shell/commands/TransportCommands.h"

#include "Viewer/shell/view/ChannelCommands.h"

#include <utility>

namespace qarn::commands {

namespace {

// The open channel whose shown picture is the earliest (or the latest).
view::IViewSite* LaggingSite(view::IViewSiteTable& sites, bool earliest)
{
    view::IViewSite* found = nullptr;
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        view::IViewSite& site = sites.Site(n);
        const SlotTime t = site.DecodedTime();
        // Closed channels and those with no decoded time have nothing to compare.
        if (!site.IsOpen() || t == kNoSlotTime) {
            continue;
        }
        // The strict comparison keeps the lower channel on a tie. With times 5000 and 4000 a
        // forward step picks 4000, a backward step 5000.
        if (found == nullptr || (earliest ? t < found->DecodedTime() : t > found->DecodedTime())) {
            found = &site;
        }
    }
    return found;
}

} // namespace

TransportCommands::TransportCommands(const TransportDeps& deps)
    : m_deps(deps), m_timers(deps.timerHost, [this](int) { OnWaitOver(); })
{
}

// After true the caller owns the busy gate and must end in Wait or StepOne, or every later play
// and step is refused. Edge marks and zoom are reset only once the gate is taken.
bool TransportCommands::Begin()
{
    if (m_deps.gate.busy) {
        return false;
    }
    m_deps.gate.busy = true;
    ClearEdgeMarks();
    ResetZoom();
    return true;
}

void TransportCommands::ClearEdgeMarks()
{
    m_deps.times.atStart = 0;
    m_deps.times.atEnd = 0;
    m_boundary = Boundary::None;
}

void TransportCommands::ResetZoom()
{
    m_deps.view.ReleaseZoomCrop();
    for (int n = 0; n < m_deps.sites.ChannelCount(); ++n) {
        m_deps.sites.Site(n).ExecuteCommand(kCommandZoomCropOff, 0);
    }
}

// Unlike ResetZoom, which addresses every channel, this skips the closed ones.
void TransportCommands::SendToOpen(int type, uint32_t value)
{
    for (int n = 0; n < m_deps.sites.ChannelCount(); ++n) {
        view::IViewSite& site = m_deps.sites.Site(n);
        if (site.IsOpen()) {
            site.ExecuteCommand(type, value);
        }
    }
}

void TransportCommands::PlayForwardAll()
{
    // Coming from reverse reading, the flagged buffers are cleared before forward play starts;
    // OnBackPlay does the same for the opposite change.
    if (m_deps.state.reverseRead.load() != 0) {
        m_deps.view.ClearFlaggedBuffers();
    }
    view::PlayAll(m_deps.sites, m_deps.state, true, view::kAllChannels);
}

void TransportCommands::PlayBackwardAll()
{
    view::PlayAll(m_deps.sites, m_deps.state, false, view::kAllChannels);
}

void TransportCommands::Wait(bool thenUpdate)
{
    // Stored before the timer is armed, because a failed Arm runs OnWaitOver inside this call.
    m_updateAfterWait = thenUpdate;
    if (!m_timers.Arm(kTransportWaitTimer, kTransportWaitMs)) {
        // No timer to wait on: go on at once rather than stay busy.
        OnWaitOver();
    }
}

void TransportCommands::OnWaitOver()
{
    m_timers.Kill(kTransportWaitTimer);
    m_deps.gate.busy = false;
    // The exchange stands first so that the request is used up even when makerH264 is 0, and
    // cannot leak into the next wait.
    if (std::exchange(m_updateAfterWait, false) && m_deps.state.makerH264.load() != 0) {
        m_deps.view.UpdateTransportButtons();
    }
}

bool TransportCommands::OnPlay()
{
    if (!Begin()) {
        return false;
    }
    m_deps.view.EnableButtons(ButtonGroup::Calendar, false);
    m_deps.view.EnableButtons(ButtonGroup::Backward, true);
    m_deps.state.playMode = kPlayForward;
    PlayForwardAll();
    m_deps.view.ShowTransportState(1);
    Wait(true);
    return true;
}

bool TransportCommands::OnBackPlay()
{
    if (!Begin()) {
        return false;
    }
    m_deps.view.EnableButtons(ButtonGroup::Calendar, false);
    if (m_deps.state.reverseRead.load() == 0) {
        m_deps.view.ClearFlaggedBuffers();
    }
    m_deps.view.EnableButtons(ButtonGroup::Forward, true);
    PlayBackwardAll();
    m_deps.state.playMode = kPlayBackward;
    m_deps.view.ShowTransportState(2);
    Wait(false);
    return true;
}

bool TransportCommands::FastPlay(bool forward)
{
    if (!Begin()) {
        return false;
    }
    m_deps.view.EnableButtons(ButtonGroup::Calendar, false);
    m_deps.view.EnableButtons(forward ? ButtonGroup::Backward : ButtonGroup::Forward, true);
    const int mode = forward ? kPlayFastForward : kPlayFastBackward;
    m_deps.state.playMode = mode;
    // The play mode number doubles as the channel command.
    SendToOpen(mode, 0);
    m_deps.view.ShowTransportState(forward ? 3 : 4);
    Wait(false);
    return true;
}

bool TransportCommands::OnFastPlay()
{
    return FastPlay(true);
}

bool TransportCommands::OnFastBackPlay()
{
    return FastPlay(false);
}

// Moves a single channel, the one furthest behind in the step's direction, so repeated presses
// bring the channels along together.
bool TransportCommands::StepOne(bool forward)
{
    view::IViewSite* site = LaggingSite(m_deps.sites, forward);
    if (site != nullptr) {
        if (forward && m_deps.state.makerH264.load() != 0) {
            m_deps.view.UpdateTransportButtons();
        }
        site->ExecuteCommand(forward ? kPlayStepForward : kPlayStepBackward, 0);
        m_deps.view.ShowTransportState(0);
    }
    // No timer is armed on this path, so the gate is released here, also when no channel could
    // step.
    m_deps.gate.busy = false;
    return true;
}

bool TransportCommands::OnForwardStep()
{
    if (!Begin()) {
        return false;
    }
    if (m_deps.state.reverseRead.load() != 0) {
        m_deps.view.ClearFlaggedBuffers();
        m_deps.state.reverseRead = 0;
    }
    m_deps.view.EnableButtons(ButtonGroup::Backward, true);
    // Only a repeated step moves one channel; the first step out of another mode pauses and sends
    // the step to all open channels.
    if (m_deps.state.playMode.load() == kPlayStepForward) {
        return StepOne(true);
    }
    OnPause();
    SendToOpen(kPlayStepForward, 0);
    // Must follow OnPause, which sets the mode to kPlayPause; otherwise the next press would not
    // be seen as a repeated step.
    m_deps.state.playMode = kPlayStepForward;
    Wait(false);
    return true;
}

bool TransportCommands::OnBackStep()
{
    if (!Begin()) {
        return false;
    }
    m_deps.view.EnableButtons(ButtonGroup::Forward, true);
    if (m_deps.state.reverseRead.load() == 0) {
        m_deps.view.ClearFlaggedBuffers();
    }
    // Set after the test above, which needs the old reading direction to decide on clearing the
    // buffers.
    m_deps.state.reverseRead = 1;
    if (m_deps.state.playMode.load() == kPlayStepBackward) {
        return StepOne(false);
    }
    // Pausing before the mode changes lets PauseAll take its time by the direction that was
    // running.
    OnPause();
    SendToOpen(kPlayStepBackward, 0);
    m_deps.state.playMode = kPlayStepBackward;
    Wait(false);
    return true;
}

void TransportCommands::OnPause()
{
    m_deps.view.EnableButtons(ButtonGroup::Calendar, true);
    m_deps.view.ClearThirdDisplayFlag();
    // Has to run before playMode is overwritten below, since it reads the old mode to choose the
    // time.
    PauseAll();
    if (m_deps.state.makerH264.load() != 0) {
        m_deps.view.UpdateTransportButtons();
    }
    m_deps.state.playMode = kPlayPause;
    m_deps.view.ShowTransportState(0);
}

void TransportCommands::PauseAll()
{
    for (int n = 0; n < m_deps.sites.ChannelCount(); ++n) {
        m_deps.sites.Site(n).ExecuteCommand(view::kCommandStop, 0);
    }
    // Backward play takes the latest channel time as the current one, any other mode the earliest.
    const SlotTime t = IsBackwardMode(m_deps.state.playMode.load()) ? m_deps.sites.LatestTime()
                                                                     : m_deps.sites.EarliestTime();
    // With no channel time the last known one stays, and the slider is set from that.
    if (t != kNoSlotTime) {
        m_deps.times.currentTime = t;
    }
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(m_deps.times.currentTime, hour, minute, second, ms, repeated);
    // The slider holds the place within the hour: 12 minutes 34 seconds is 754.
    m_deps.view.SetPositionSlider(minute * 60 + second);
    m_deps.view.ShowTransportState(0);
}

// Refuses while another command is busy or too soon after the last jump, but does not take the
// gate itself.
bool TransportCommands::GoToEdge(bool end)
{
    if (m_deps.gate.busy || m_deps.gate.TooSoon(m_deps.clock.TickMs())) {
        return false;
    }
    m_deps.times.atStart = end ? 0 : 1;
    m_deps.times.atEnd = end ? 1 : 0;
    m_deps.view.EnableButtons(end ? ButtonGroup::Backward : ButtonGroup::Forward, true);
    ResetZoom();
    if (m_deps.view.PanoramaOn()) {
        m_deps.view.ShowPanoramaOff();
    }
    const int mode = m_deps.state.playMode.load();
    if (mode != kPlayPause && mode != kPlayStepForward && mode != kPlayStepBackward) {
        OnPause();
    }
    m_deps.view.GoToDayEdge(end);
    // The boundary is set once the jump has been made, and the direction leading past that edge is
    // then disabled.
    m_boundary = end ? Boundary::End : Boundary::Start;
    m_deps.view.EnableButtons(end ? ButtonGroup::Forward : ButtonGroup::Backward, false);
    // Stamped with a fresh tick, so the pause between jumps is measured from the end of this one.
    m_deps.gate.Stamp(m_deps.clock.TickMs());
    return true;
}

bool TransportCommands::OnGoStart()
{
    return GoToEdge(false);
}

bool TransportCommands::OnGoEnd()
{
    return GoToEdge(true);
}

bool TransportCommands::SetSpeed(int position)
{
    if (position < 0 || position > 6) {
        return false;
    }
    m_deps.state.speed = SpeedOfSliderPosition(position);
    // Kept in a local because OnPause below overwrites the mode that decides which way to restart.
    const int mode = m_deps.state.playMode.load();
    if (mode == kPlayForward || mode == kPlayBackward) {
        // Position 3 is speed 0, normal play, and restarts playback. The gate is tested first, as
        // OnPlay or OnBackPlay would be refused while busy and leave the channels paused.
        if (position == 3 && !m_deps.gate.busy) {
            const int selected = m_deps.view.SelectedChannel();
            for (int n = 0; n < m_deps.sites.ChannelCount(); ++n) {
                // Only the selected channel gets the volume; the others get -1.
                m_deps.sites.Site(n).SetAudioVolume(n == selected ? m_deps.state.nVolume.load() : -1);
            }
            OnPause();
            if (mode == kPlayForward) {
                OnPlay();
            } else {
                OnBackPlay();
            }
        } else {
            view::ResyncPlayClocks(m_deps.sites, mode);
        }
    }
    // The text follows the new speed in every mode, even paused: position 5 is speed 2, "x   4  ".
    ShowSpeed();
    return true;
}

void TransportCommands::SetSpeedTextSource(bool oemJapanese, StringTable strings)
{
    m_oemJapanese = oemJapanese;
    m_strings = std::move(strings);
}

void TransportCommands::ShowSpeed()
{
    m_deps.view.ShowSpeedText(SpeedText(m_deps.state.speed.load(), m_oemJapanese, m_strings));
}

} // namespace qarn::commands
