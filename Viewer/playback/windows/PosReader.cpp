/*
 * Keeps a list of point-of-sale transactions in step with a site's play clock. Opening a file ends
 * the old reader thread, turns the transactions into display lines with matching item times, and
 * starts a new, paused thread. Each turn of that thread judges the line at the index against the
 * clock, posts the selection when it is due and moves the index one line on. Commands work through
 * the atomic index, mode and run state plus the wake-up; the two lists change only while no reader
 * thread runs.
 */
#include "Viewer/playback/windows/PosReader.h"

#include "Platform/Messages.h"
#include "Platform/ThreadStart.h"
#include "Viewer/playback/archive/PosFile.h"
#include "Viewer/playback/engine/PacingRule.h"
#include "Viewer/state/PlayMode.h"

#include <algorithm>
#include <cstdio>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;

constexpr uint32_t kReaderTurnMs = 10;

// PosMode::None counts as backwards too, so Step lowers the index in it.
bool MovesForward(PosMode mode)
{
    return mode == PosMode::PlayForward || mode == PosMode::StepForward || mode == PosMode::NextTransaction;
}

bool IsAnyOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

std::string PosLineText(int hour, int minute, int second, const std::string& rawData)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-> [%02d:%02d:%02d] ", hour, minute, second);
    return stamp + rawData;
}

int PosFontPoints(int screenMode)
{
    return screenMode == 1 || screenMode == 4 ? 10 : 8;
}

PosReader::PosReader(PosReaderServices services)
    : m_services(services)
{
}

PosReader::~PosReader()
{
    EndThread();
}

// The stop flag goes up before the wake-up, so a thread leaving its wait finds it set and ends its
// loop. The wake-up is cleared after the join because a leftover one would carry the next thread
// through its first wait without a command.
void PosReader::EndThread()
{
    m_stop = true;
    m_wake.Set();
    if (m_thread.joinable())
        m_thread.join();
    m_wake.ResetEvent();
}

bool PosReader::OpenFile(const std::string& path, int channel, const ViewRect& over, std::atomic<SlotTime>* clock)
{
    EndThread();   // before the clock it reads is replaced
    m_siteClock = clock;
    m_services.list.PlaceAndShow(over);
    return Open(path, channel);
}

bool PosReader::Open(const std::string& path, int siteIndex)
{
    m_index = 0;
    EndThread();
    m_started = false;
    m_atEnd = false;
    m_endReported = false;
    m_siteIndex = siteIndex;
    const bool loaded = Load(path);
    if (loaded)
        m_path = path;
    m_services.site.SetOpenState(loaded);
    return loaded;
}

bool PosReader::Load(const std::string& path)
{
    m_lines.clear();
    m_itemTimes.clear();
    m_stop = true;
    const auto transactions = ReadPosTransactions(path);
    if (transactions) {
        for (const PosTransaction& t : *transactions) {
            m_lines.push_back(PosLineText(t.hour, t.minute, t.second, t.rawData));
            m_itemTimes.push_back(t.itemTime);
            m_lastDaylight = t.daylightSaving;
        }
    }
    m_services.list.SetLines(m_lines);
    if (m_lines.empty())
        return false;

    m_index = FirstLineToShow();
    m_currentItemTime = m_itemTimes[m_index];
    m_services.list.PostSelection(m_index);
    // Paused before the thread starts: its first turn shows the first line
    // and then waits for the site's first command.
    m_runState = PosRunState::Paused;
    // Run tests this flag first, so a thread started before it was cleared could end at once.
    m_stop = false;
    m_thread = platform::StartThread([this] { Run(); });
    return true;
}

int PosReader::FirstLineToShow() const
{
    const PlayState& state = m_services.playState;
    const int mode = state.playMode;
    const int last = static_cast<int>(m_lines.size()) - 1;
    const int posMode = static_cast<int>(m_mode.load());
    const bool midnight = state.hour == 0 && state.minute == 0 && state.second == 0;
    if (state.hour == 23 && state.minute == 59 && state.second == 59 && mode == kPlayPause)
        return last;
    if (midnight && mode == kPlayPause)
        return 0;
    if (midnight && IsAnyOf(posMode, {6, 1, 3}) && IsAnyOf(mode, {kPlayStepForward, kPlayForward, kPlayFastForward}))
        return 0;
    if (midnight && IsAnyOf(posMode, {5, 2, 4}) && IsAnyOf(mode, {kPlayStepBackward, kPlayBackward, kPlayFastBackward}))
        return last;
    return FindLine(0);
}

int PosReader::FindLine(SlotTime time) const
{
    if (m_itemTimes.size() <= 1)
        return 0;
    if (time == 0) {
        const PlayState& state = m_services.playState;
        ComposeTimeMs(state.hour, state.minute, state.second, 0, m_lastDaylight ? 1 : 0, time);
    }
    if (time >= m_itemTimes.back())
        return static_cast<int>(m_itemTimes.size()) - 1;
    if (m_itemTimes.front() >= time)
        return 0;
    // Item times are in file order, not necessarily sorted: the first line
    // at or after the time, as a scan from the top finds it.
    const auto found = std::find_if(m_itemTimes.begin(), m_itemTimes.end(), [time](SlotTime item) { return item >= time; });
    return static_cast<int>(found - m_itemTimes.begin());
}

void PosReader::Stop()
{
    EndThread();
    m_services.site.SetOpenState(false);
    m_index = 0;
    m_services.list.HideList();
}

// The mode is stored before the wake-up, so the woken turn already moves the new way. An Idle
// reader stays Idle.
void PosReader::SetMovingMode(PosMode mode)
{
    m_endReported = false;
    m_mode = mode;
    if (m_runState == PosRunState::Paused) {
        m_runState = PosRunState::Running;
        m_wake.Set();
    }
}

void PosReader::PreviousTransaction()
{
    m_endReported = false;
    const PosMode mode = m_mode;
    if ((mode == PosMode::NextTransaction || mode == PosMode::PlayForward) && m_index >= 0)
        --m_index;
    m_mode = PosMode::PreviousTransaction;
    if (m_runState == PosRunState::Paused)
        m_wake.Set();
    m_runState = PosRunState::Paused;
}

// Going backwards, the index stands one before the line last shown, so it is raised first. It may
// pass the end here; Step clamps it before use.
void PosReader::NextTransaction()
{
    m_endReported = false;
    const PosMode mode = m_mode;
    if ((mode == PosMode::PreviousTransaction || mode == PosMode::PlayBackward)
        && m_index <= static_cast<int>(m_lines.size()))
        ++m_index;
    m_mode = PosMode::NextTransaction;
    if (m_runState == PosRunState::Paused)
        m_wake.Set();
    m_runState = PosRunState::Paused;
}

// Pausing also drops a pending wake-up, which would otherwise end the coming wait at once. A call
// that matches the present state, or comes while Idle, changes nothing.
void PosReader::Pause(bool pause)
{
    if (pause && m_runState == PosRunState::Running) {
        m_runState = PosRunState::Paused;
        m_wake.ResetEvent();
    } else if (!pause && m_runState == PosRunState::Paused) {
        m_endReported = false;
        m_runState = PosRunState::Running;
        m_wake.Set();
    }
}

// The names shift between the two enums: fast play becomes a Step mode that keeps running, while
// step play becomes a Transaction mode that pauses after a line. Unlisted modes only clear the end
// flag.
void PosReader::SetMode(PlayMode mode)
{
    m_atEnd = false;
    switch (mode) {
    case kPlayForward:
        PlayForward();
        break;
    case kPlayBackward:
        PlayBackward();
        break;
    case kPlayFastForward:
        StepForward();
        break;
    case kPlayFastBackward:
        StepBackward();
        break;
    case kPlayStepForward:
        NextTransaction();
        break;
    case kPlayStepBackward:
        PreviousTransaction();
        break;
    default:
        break;
    }
}

// The pacing rule decides, and its side effects are carried out here on the calling thread:
// storing the item time in the site's clock and sleeping.
bool PosReader::IsDue(SlotTime itemTime)
{
    const PlayState& state = m_services.playState;
    engine::PacingInput input;
    input.picture = itemTime;
    input.clock = m_siteClock ? m_siteClock->load() : kNoSlotTime;
    input.mode = state.playMode;
    input.speed = state.speed;
    input.paceAdjustment = m_services.paceAdjustment;
    input.started = m_started;
    const engine::PacingVerdict verdict = engine::JudgePicture(engine::PacingForm::DueCheck, input);
    if (verdict.writeClock && m_siteClock)
        m_siteClock->store(itemTime);
    if (verdict.sleepMs > 0)
        m_services.clock.Sleep(verdict.sleepMs);
    return verdict.action == engine::PacingAction::Show;
}

bool PosReader::Step()
{
    const int count = static_cast<int>(m_lines.size());
    if (count == 0)
        return false;
    const PosMode mode = m_mode;
    const bool forward = MovesForward(mode);
    if (m_index >= count && forward) {
        m_atEnd = true;
        if (!m_endReported.exchange(true))
            m_services.site.ListEnded(true);
        m_runState = PosRunState::Paused;
    } else if (m_index < 0 && !forward) {
        m_atEnd = false;
        if (!m_endReported.exchange(true))
            m_services.site.ListEnded(false);
        m_runState = PosRunState::Paused;
    }
    // Other threads may move the index meanwhile, so the rest of the turn uses this one clamped
    // copy.
    const int index = std::clamp(m_index.load(), 0, count - 1);
    m_index = index;
    m_currentItemTime = m_itemTimes[index];
    if (IsDue(m_itemTimes[index])) {
        m_services.list.PostSelection(index);
        const int next = index + (forward ? 1 : -1);
        m_index = next;
        m_services.site.SetShownTime(m_itemTimes[index]);
        if (next >= 0 && next < count)
            m_currentItemTime = m_itemTimes[next];
        if (!m_started.exchange(true))
            m_services.view.PostViewMessage(msg::WM_FILE_OPEN_AND_COMMAND, static_cast<uintptr_t>(m_siteIndex), 0);
    }
    return m_runState != PosRunState::Paused;
}

// A wake-up set between the turn and the wait stays pending, so that wait returns at once.
void PosReader::Run()
{
    while (!m_stop) {
        if (!Step() && !m_stop)
            m_wake.Wait();
        m_services.clock.Sleep(kReaderTurnMs);
    }
}

// The channel is requested only on the change to highlighted; further clicks send nothing until
// the highlight is removed.
void PosReader::ButtonDown()
{
    if (!m_highlighted) {
        Highlight(true);
        m_services.view.PostViewMessage(msg::WM_CHANNEL_REQUEST, msg::kChannelSelect, m_siteIndex);
    }
}

void PosReader::DoubleClick()
{
    m_services.view.PostViewMessage(msg::WM_CHANNEL_REQUEST, msg::kChannelAlone, m_siteIndex);
}

void PosReader::ButtonUp(int selectedLine)
{
    if (selectedLine >= 0 && selectedLine < static_cast<int>(m_itemTimes.size()))
        m_services.view.SendViewMessage(msg::WM_GOTO_PACKED_TIME, m_itemTimes[selectedLine], 0);
}

void PosReader::Highlight(bool highlighted)
{
    m_highlighted = highlighted;
    m_services.list.SetHighlight(highlighted);
}

} // namespace qarn::playback
