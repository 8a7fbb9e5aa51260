#include "tools/qsfplay/HeadlessWindow.h"

#include "Platform/ThreadStart.h"
#include "Viewer/playback/engine/PacingRule.h"
#include "Viewer/state/PlayMode.h"

#include <algorithm>

namespace qarn::qsfplay {

namespace {
constexpr size_t kSliceSize = 4;
}

HeadlessWindow::HeadlessWindow(PlayerWindowContext context, DecodePass pass)
    : m_context(std::move(context)), m_pass(std::move(pass))
{
}

HeadlessWindow::~HeadlessWindow()
{
    StopThreads(false);
    WaitThreads(false);
}

bool HeadlessWindow::StartDecoding(int, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
    qarn::engine::FrameSupply supply)
{
    WaitThreads(false);
    m_stop = false;
    m_firstShown = false;
    m_started = false;
    m_makerTick = 0;
    m_makerGate.Reset();
    {
        std::lock_guard lock(m_stateMutex);
        m_state = RunState::Running;
        m_stepGranted = false;
    }
    {
        std::lock_guard lock(m_queueMutex);
        m_queueHead = m_queueCount = 0;
        m_passEnded = false;
    }
    std::vector<uint8_t> chunk(firstChunk.begin(), firstChunk.end());
    m_thread = qarn::platform::StartThread([this, guid, chunk = std::move(chunk), supply = std::move(supply)] {
        m_presenter = qarn::platform::StartThread([this] { PresentQueued(); });
        m_pass(guid, chunk, supply, [this](bool decoded, SlotTime time) { OnPicture(decoded, time); });
        // The pictures decoded last are shown before the pass counts as over.
        DrainQueue();
        {
            std::lock_guard lock(m_queueMutex);
            m_passEnded = true;
        }
        m_queueChanged.notify_all();
        m_presenter.join();
        std::lock_guard lock(m_stateMutex);
        m_state = RunState::Idle;
    });
    return true;
}

void HeadlessWindow::StopThreads(bool)
{
    {
        std::lock_guard lock(m_stateMutex);
        m_stop = true;
    }
    m_stateChanged.notify_all();
    {
        std::lock_guard lock(m_queueMutex); // a waiter sees the stop before it sleeps
    }
    m_queueChanged.notify_all();
}

void HeadlessWindow::WaitThreads(bool)
{
    if (m_thread.joinable())
        m_thread.join();
    ResetReverseQueues();
}

void HeadlessWindow::SetFrameInfo(SlotTime time, int display, int key, int)
{
    m_nextTime = time;
    m_nextDisplay = display;
    m_nextKey = key;
    m_makerGate.NoteFrame(time, display != 0);
}

bool HeadlessWindow::IsPaused() const
{
    std::lock_guard lock(m_stateMutex);
    return m_state == RunState::Paused;
}

void HeadlessWindow::SetPause(bool pause)
{
    {
        std::lock_guard lock(m_stateMutex);
        if (pause && m_state == RunState::Running) {
            m_state = RunState::Paused;
            m_stepGranted = false;
        } else if (!pause && m_state == RunState::Paused) {
            m_state = RunState::Running;
        }
    }
    m_stateChanged.notify_all();
}

void HeadlessWindow::PauseOrStep()
{
    {
        std::lock_guard lock(m_stateMutex);
        if (m_state == RunState::Running) {
            m_state = RunState::Paused;
            m_stepGranted = false;
        } else if (m_state == RunState::Paused) {
            m_stepGranted = true; // one picture
        }
    }
    m_stateChanged.notify_all();
}

void HeadlessWindow::ResetReverseQueues()
{
    DropQueuedPictures();
    std::lock_guard lock(m_sliceMutex);
    m_slice.clear();
}

bool HeadlessWindow::PicturesWaiting() const
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queueCount > 0)
            return true;
    }
    return MakerPicturesWaiting();
}

bool HeadlessWindow::MakerPicturesWaiting() const
{
    if (m_makerShowing.load() > 0)
        return true;
    const uint64_t tick = m_makerTick.load();
    return tick != 0 && m_context.clock->TickMs64() - tick < qarn::engine::kMakerDecoderQuietMs;
}

void HeadlessWindow::DropQueuedPictures()
{
    {
        std::lock_guard lock(m_queueMutex);
        ++m_generation;
    }
    m_queueChanged.notify_all();
}

bool HeadlessWindow::DecodesAhead() const
{
    return m_firstShown.load() && !m_backward.load() && m_context.playState->playMode.load() == kPlayForward;
}

bool HeadlessWindow::TurnedBackwards() const
{
    return m_backward.load() || IsBackwardMode(m_context.playState->playMode.load());
}

void HeadlessWindow::QueuePicture(SlotTime t)
{
    // A drawing window that decodes ahead converts each picture into a slot
    // of its queue instead of its one picture: the same work as drawing at
    // once. This window draws nothing and keeps the time alone.
    std::unique_lock lock(m_queueMutex);
    if (m_stop || m_queueCount >= kAhead)
        return;
    QueuedPicture& slot = m_queue[(m_queueHead + m_queueCount) % kAhead];
    slot.time = t;
    slot.generation = m_generation;
    slot.ahead = DecodesAhead();
    // Each wake-up is a cost of its own here: the presenting thread waits on
    // the queue only while it is empty, the decoder only for it to run down
    // to the low mark or to none.
    if (++m_queueCount == 1)
        m_queueChanged.notify_all();
    // A full queue is let run down to the low mark before the decoder goes
    // on, so it decodes a burst at each wake-up; not decoding ahead, it goes
    // on once the picture is shown.
    if (DecodesAhead() && m_queueCount < kAhead)
        return;
    m_queueChanged.wait(lock, [this] { return m_stop || m_queueCount <= (DecodesAhead() ? kLowMark : 0u); });
}

void HeadlessWindow::DrainQueue()
{
    std::unique_lock lock(m_queueMutex);
    m_queueChanged.wait(lock, [this] { return m_stop || m_queueCount == 0; });
}

void HeadlessWindow::PresentQueued()
{
    for (;;) {
        SlotTime t = kNoSlotTime;
        bool show = false;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueChanged.wait(lock, [this] { return m_stop || m_queueCount > 0 || m_passEnded; });
            if (m_stop || m_queueCount == 0)
                return;
            const QueuedPicture& next = m_queue[m_queueHead];
            t = next.time;
            // A picture decoded ahead before the channel turned round lies
            // after the moment the turn starts from.
            show = next.generation == m_generation && !(next.ahead && TurnedBackwards());
        }
        if (show)
            Present(t);
        {
            std::lock_guard lock(m_queueMutex);
            m_queueHead = (m_queueHead + 1) % kAhead;
            if (--m_queueCount > kLowMark)
                continue;
        }
        m_queueChanged.notify_all();
    }
}

bool HeadlessWindow::ReverseQueuesEmpty() const
{
    std::lock_guard lock(m_sliceMutex);
    return m_slice.empty();
}

void HeadlessWindow::OnPicture(bool decoded, SlotTime time)
{
    if (!decoded || m_stop)
        return;
    const bool ownTime = time != kNoSlotTime;
    const SlotTime t = ownTime ? time : m_nextTime.load();
    const bool display = ownTime ? m_makerGate.ShowsPicture(time) : m_nextDisplay.load() != 0;
    const bool key = m_nextKey.load() != 0;
    // A file opens reading forwards (the frame supply reverses nothing
    // before the channel is turned round) and is turned round once its first
    // picture is shown: that picture waits for no slice (the previous file's
    // last group comes to no end before the turn, and every clock would wait
    // for the channel).
    // The maker's pictures of a backward play go by their own time from the
    // first on, also those still coming out before the channel is turned.
    if (ownTime && TurnedBackwards() && m_firstShown.load()) {
        if (display)
            KeepTimedPicture(t);
        return;
    }
    if (!m_backward || !m_firstShown.load()) {
        // The maker's pictures are shown on the thread that decodes them.
        if (display && ownTime) {
            ++m_makerShowing;
            Present(t);
            m_makerTick = std::max<uint64_t>(m_context.clock->TickMs64(), 1);
            --m_makerShowing;
        } else if (display) {
            QueuePicture(t);
        }
        return;
    }
    DrainQueue();
    // A picture not to be shown and a key frame end the slice before them;
    // a slice is full at four pictures.
    if (!display || key)
        ShowSlice();
    if (!display)
        return;
    // The frame supply hands slow backward play over in slices of four, the
    // latest slice first; otherwise (the fastest backward speed) a group
    // comes whole in forward order and is shown in reverse at the next key.
    const int mode = m_context.playState->playMode.load();
    const bool slices = mode == kPlayStepBackward || (mode == kPlayBackward && m_context.playState->speed.load() < 3);
    bool full = false;
    {
        std::lock_guard lock(m_sliceMutex);
        m_slice.push_back(t);
        full = slices && m_slice.size() >= kSliceSize;
    }
    if (full)
        ShowSlice();
}

void HeadlessWindow::KeepTimedPicture(SlotTime t)
{
    // The maker's frames are handed over in forward order even in backward
    // play, a group at a time, the latest group first, and its decoder gives
    // each picture its own time some frames behind the frame handed over:
    // the run of pictures held ends where the time goes back (the next,
    // earlier group begins), as the drawing window finds it. A picture later
    // than the one shown last was decoded before the channel turned round.
    const SlotTime shown = m_pictureTime.load();
    if (shown != kNoSlotTime && t >= shown)
        return;
    bool runEnds = false;
    {
        std::lock_guard lock(m_sliceMutex);
        runEnds = !m_slice.empty() && t < m_slice.back();
    }
    if (runEnds)
        ShowSlice();
    std::lock_guard lock(m_sliceMutex);
    m_slice.push_back(t);
}

void HeadlessWindow::ShowSlice()
{
    DrainQueue();
    for (;;) {
        SlotTime t = kNoSlotTime;
        {
            std::lock_guard lock(m_sliceMutex);
            if (m_slice.empty())
                return;
            t = m_slice.back();
            m_slice.pop_back();
        }
        Present(t);
        if (m_stop)
            return;
    }
}

void HeadlessWindow::Present(SlotTime t)
{
    m_pictureTime = t;
    std::atomic<SlotTime>* clock = m_clock.load();
    if (clock) {
        const PlayState& state = *m_context.playState;
        auto read = [&] {
            qarn::engine::PacingInput in;
            in.picture = t;
            in.mode = state.playMode.load();
            in.speed = state.speed.load();
            in.skinLoaded = state.skinDialogCount != 0;
            in.paceAdjustment = m_context.paceAdjustment->load();
            in.started = m_started.load();
            in.stopRequested = m_stop.load();
            return in;
        };
        if (!qarn::engine::PacePicture(qarn::engine::PacingForm::PictureTime, read, *clock, *m_context.clock))
            return;
    }
    if (m_stop)
        return;
    const bool first = !m_firstShown.exchange(true);
    m_started = true;
    m_context.shown(t, first);
    HoldWhilePaused();
}

void HeadlessWindow::HoldWhilePaused()
{
    {
        std::lock_guard lock(m_stateMutex);
        if (m_stop || m_state != RunState::Paused)
            return;
        // A step granted while this picture was on its way lets the next one through.
        if (m_stepGranted) {
            m_stepGranted = false;
            return;
        }
    }
    if (m_context.held)
        m_context.held();
    std::unique_lock lock(m_stateMutex);
    m_stateChanged.wait(lock, [this] { return m_stop || m_state != RunState::Paused || m_stepGranted; });
    m_stepGranted = false;
}

} // namespace qarn::qsfplay
