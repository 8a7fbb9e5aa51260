// The decode session of a video window: start, set-up on the decode thread,
// the decoded-picture paths (forward drawing, backward queues, the maker's
// stream into the frame list), pacing, stop and join.

#include "Viewer/display/window/VideoWindowCore.h"

#include "Platform/Messages.h"
#include "Platform/ThreadStart.h"
#include "Viewer/playback/engine/PacingRule.h"
#include "Viewer/state/PlayMode.h"

#include <cstring>

namespace qarn::display {

namespace {

constexpr uint32_t kDrawPauseSlowMs = 20; // after a drawn picture, processors below 1600 MHz
constexpr uint32_t kDrawPauseMs = 5;
constexpr uint32_t kQueuedDrawPauseMs = 10;
constexpr uint32_t kSlowProcessorMhz = 1600;
// The most pictures held on the way to the first one shown in backward play
// (a group of ten seconds at 25 pictures a second).
constexpr size_t kMaxHeldPictures = 250;
// Two seconds of the maker's sound (16,000 Hz, 16-bit, one channel): no
// block of its decoder is longer.
constexpr intptr_t kMaxSoundBytes = 64000;

NorvatCodecGuid ToCodecGuid(const qsf::Guid& guid)
{
    NorvatCodecGuid out{};
    out.data1 = static_cast<uint32_t>(guid[0] | guid[1] << 8 | guid[2] << 16 | static_cast<uint32_t>(guid[3]) << 24);
    out.data2 = static_cast<uint16_t>(guid[4] | guid[5] << 8);
    out.data3 = static_cast<uint16_t>(guid[6] | guid[7] << 8);
    std::memcpy(out.data4, guid.data() + 8, 8);
    return out;
}

} // namespace

VideoWindowCore::VideoWindowCore(const VideoWindowDeps& deps)
    : m_channel(deps.channel), m_playState(deps.playState), m_resources(deps.resources), m_shared(deps.shared),
      m_clockSource(deps.clock), m_paceAdjustment(deps.paceAdjustment), m_view(deps.view),
      m_videoView(deps.videoView), m_prompter(deps.prompter), m_handle(deps.codec), m_offsets(OverlayOffsets(deps.videoView.OemLayout()))
{
    m_format.width = 320;
    m_format.height = 240;
    m_format.chromaWidth = 160;
    m_shared.clickTime = m_clockSource.TickMs();
    m_texts.title = std::to_string(m_channel + 1) + ".";
}

VideoWindowCore::~VideoWindowCore()
{
    // The derived window has called ShutDown already; this join calls no
    // drawing hook.
    StopThreads(false);
    JoinThreads();
}

void VideoWindowCore::JoinThreads()
{
    if (m_decodeThread.joinable())
        m_decodeThread.join();
    m_decodeThreadStarted = false;
    if (m_renderThread.joinable())
        m_renderThread.join();
    // A stop during set-up leaves the handle open: it is closed here, so the
    // next session cannot overwrite it.
    m_handle.Close();
    m_queues.StopAndWait();
}

void VideoWindowCore::ShutDown()
{
    StopThreads(false);
    WaitThreads(false);
}

bool VideoWindowCore::StartDecoding(int streamKind, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
    qarn::engine::FrameSupply supply)
{
    m_firstShown = false;
    m_shared.firstPictureMask &= ~(1u << m_channel);
    {
        std::lock_guard lock(m_startLock);
        m_started = false;
    }
    m_gate.SetStopRequest(false);
    {
        std::lock_guard draw(m_shared.drawLock);
        m_frameNumber = 0;
        m_redrawPending = false;
        m_forwarded = false;
    }
    m_streamGuid = guid;
    m_streamKind = streamKind;
    m_makerGate.Reset();
    m_firstChunk.assign(firstChunk.begin(), firstChunk.end());
    m_supply = std::move(supply);
    {
        std::lock_guard texts(m_textLock);
        m_texts.time.clear();
    }
    m_idleTurns = 0;
    m_reverseIndex = -1;
    m_hold = false;
    m_listBackward = m_playState.reverseRead.load() == 1;
    m_listShown = kNoSlotTime;
    m_listFlush = false;
    {
        std::lock_guard lock(m_listLock);
        m_heldRun.clear();
        m_heldRunDone = false;
    }
    m_decodeThreadStarted = true;
    m_decodeThread = qarn::platform::StartThread([this] { DecodeThread(); });
    m_renderThread = qarn::platform::StartThread([this] { RenderThread(); });
    {
        std::unique_lock lock(m_startLock);
        m_startChanged.wait(lock, [this] { return m_started; });
    }
    if (!m_handle.IsHeld())
        m_gate.SetStopRequest(true); // the codec refused the stream
    if (m_gate.StopRequested()) {
        // Both threads end at once now; they are joined here, never left
        // running unowned.
        m_listChanged.notify_all();
        m_decodeThread.join();
        m_decodeThreadStarted = false;
        m_renderThread.join();
    }
    if (!m_handle.IsHeld())
        return false;
    m_queues.Start(this, &VideoWindowCore::QueuedPicture);
    return true;
}

void VideoWindowCore::SignalStarted()
{
    {
        std::lock_guard lock(m_startLock);
        m_started = true;
    }
    m_startChanged.notify_all();
}

void VideoWindowCore::DecodeThread()
{
    if (m_gate.StopRequested()) {
        SignalStarted();
        return;
    }
    if (!RunDecodeSession())
        m_queues.Stop();
}

bool VideoWindowCore::RunDecodeSession()
{
    const CodecTable& codec = m_handle.Codec();
    std::unique_lock draw(m_shared.drawLock);
    // The maker's stream sets the play state's flag for the other parts that
    // read it; the windows themselves go by their own session's stream.
    const bool maker = m_streamGuid == qsf::kMakerH264Guid;
    if (maker)
        m_playState.makerH264 = 1;
    NorvatCodecWrapper* handle = codec.create(ToCodecGuid(m_streamGuid));
    if (!handle) {
        draw.unlock();
        SignalStarted();
        return false;
    }
    m_backward = false;
    m_previousFormat = m_format;
    const DecodedFrameCallback onPicture = maker
        ? // The maker's stream calls the form with a time through this type.
          reinterpret_cast<DecodedFrameCallback>(reinterpret_cast<void (*)()>(&VideoWindowCore::MakerPicture))
        : &VideoWindowCore::DecodedPicture;
    const int32_t refused = codec.initialize(handle, m_firstChunk.data(), static_cast<int32_t>(m_firstChunk.size()), 1,
        m_streamKind, &m_format, &VideoWindowCore::ReadFrame, this, onPicture, this);
    m_firstChunk.clear();
    if (refused != 0) {
        draw.unlock();
        codec.close(handle);
        m_initFailed = true;
        SignalStarted();
        return false;
    }
    m_handle.Hold(handle);
    m_downscaled = false;
    m_outputWidth = m_outputHeight = 0;
    codec.getZoomInfo(handle, &m_sourceWidth, &m_sourceHeight, &m_outputWidth, &m_outputHeight);
    if (m_outputWidth && m_outputHeight && (m_sourceWidth > m_outputWidth || m_sourceHeight > m_outputHeight)) {
        m_downscaled = true;
        m_codecZoom = m_appliedCodecZoom = {0, 0, m_sourceWidth, m_sourceHeight};
    }
    SignalStarted();
    m_active.maxZoomLevel = m_pending.maxZoomLevel = MaxZoomLevel(m_format.width, m_format.height);
    m_gate.SetState(DecodeState::Paused);
    if (m_format.width != m_previousFormat.width || m_format.height != m_previousFormat.height) {
        m_previousFormat = m_format;
        ResetDisplayRect(m_pending, m_format.width, m_format.height);
        m_dither.FreeBuffer();
        m_rgb = nullptr;
        m_stored = {};
    }
    if (m_dither.NeedsPrepare() || !m_rgb) {
        m_dither.Prepare(m_format.width, m_format.height, 1, 0);
        ResetDisplayRect(m_pending, m_format.width, m_format.height);
    }
    draw.unlock();
    if (m_gate.StopRequested())
        return true; // the handle is closed when the window is joined
    codec.beginDecode(handle);
    m_handle.Close();
    m_queues.Stop();
    m_queues.StopAndWait();
    m_gate.SetState(DecodeState::Idle);
    return true;
}

int32_t VideoWindowCore::ReadFrame(uint8_t* buffer, int32_t size, int32_t*, void* user)
{
    auto* self = static_cast<VideoWindowCore*>(user);
    return self->m_supply ? self->m_supply(buffer, size) : 0;
}

void VideoWindowCore::DecodedPicture(YuvPlanes* planes, int32_t frameNumber, void* user)
{
    if (planes)
        static_cast<VideoWindowCore*>(user)->HandleDecodedPicture(*planes, frameNumber);
}

void VideoWindowCore::MakerPicture(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t timestamp)
{
    auto* self = static_cast<VideoWindowCore*>(user);
    if (!planes || !planes->first || self->m_gate.StopRequested())
        return;
    if (frameNumber >= 0)
        self->m_makerPictureTick = self->m_clockSource.TickMs64();
    if (frameNumber < 0)
        self->PassSound(*planes, timestamp);
    else
        self->KeepMakerPicture(*planes, timestamp);
}

void VideoWindowCore::PassSound(const YuvPlanes& block, uint32_t timestamp)
{
    // A sound block carries its bytes in the first pointer and their count
    // in the second.
    const auto length = reinterpret_cast<intptr_t>(block.second);
    if (length <= 0 || length > kMaxSoundBytes || !m_site || !m_makerGate.PassesSound(timestamp))
        return;
    QsfMediaBlock sound;
    sound.block.assign(block.first, block.first + length);
    sound.dataLength = static_cast<uint32_t>(length);
    sound.time = timestamp;
    m_site->AddSound(std::move(sound));
}

void VideoWindowCore::KeepMakerPicture(const YuvPlanes& planes, uint32_t timestamp)
{
    // The maker's pictures go to the frame list as one chunk Y, V, U with
    // their time; the render thread draws them. A picture decoded on the way
    // to the time asked for stays out of the list: drawn, it would set the
    // play clock back to its own time, and the jump would land before the
    // moment asked.
    // Playing backwards, those pictures are the next ones due after the
    // first one shown (latest first), and the source reads on before them:
    // they are held until the channel turns round.
    const bool shows = m_makerGate.ShowsPicture(timestamp);
    if (!shows && !IsBackwardMode(m_playState.playMode.load()))
        return;
    size_t luma = 0;
    {
        std::lock_guard draw(m_shared.drawLock);
        luma = static_cast<size_t>(m_format.width) * m_format.height;
    }
    std::vector<uint8_t> chunk(luma + luma / 2);
    std::memcpy(chunk.data(), planes.first, luma);
    std::memcpy(chunk.data() + luma, planes.second, luma / 4);
    std::memcpy(chunk.data() + luma + luma / 4, planes.third, luma / 4);
    if (!shows) {
        std::lock_guard lock(m_listLock);
        if (m_heldRunDone) {
            m_heldRun.clear();
            m_heldRunDone = false;
        }
        if (m_heldRun.size() >= kMaxHeldPictures)
            m_heldRun.erase(m_heldRun.begin());
        m_heldRun.push_back({std::move(chunk), timestamp});
        return;
    }
    {
        std::lock_guard lock(m_listLock);
        m_heldRunDone = true;
        m_frameList.Append(chunk.data(), static_cast<uint32_t>(chunk.size()), timestamp);
        // Turned round before the first picture came: the held run follows
        // it at once.
        if (m_backward)
            AppendHeldRun();
    }
    m_listChanged.notify_all();
}

void VideoWindowCore::QueuedPicture(YuvPlanes* planes, int, int value, RenderQueueOwner* owner)
{
    if (planes)
        static_cast<VideoWindowCore*>(owner)->ShowQueuedPicture(*planes, static_cast<SlotTime>(value));
}

void VideoWindowCore::AdoptPictureSize(int width, int height)
{
    ResetDisplayRect(m_pending, width, height);
    PrepareConverter(width, height);
    m_format.width = static_cast<uint16_t>(width);
    m_format.height = static_cast<uint16_t>(height);
    m_format.chromaWidth = static_cast<uint16_t>(width / 2);
    m_format.chromaHeight = static_cast<uint16_t>(height / 2);
    m_previousFormat = m_format;
    m_active.maxZoomLevel = m_pending.maxZoomLevel = MaxZoomLevel(width, height);
}

void VideoWindowCore::HandleDecodedPicture(const YuvPlanes& planes, int frameNumber)
{
    if (!planes.first)
        return;
    {
        std::lock_guard draw(m_shared.drawLock);
        if (m_format.width != m_previousFormat.width || m_format.height != m_previousFormat.height)
            AdoptPictureSize(m_format.width, m_format.height);
    }
    if (m_gate.State() == DecodeState::Idle)
        return;
    const uint32_t turn = m_turns.load();
    const bool slow = m_playState.processorMhz < kSlowProcessorMhz;
    if (m_backward) {
        m_queues.Push(planes, m_format.width, m_format.height, static_cast<int>(m_supplyTime.load()),
            m_showFlag.load(), 0);
        m_clockSource.Sleep(slow ? kDrawPauseSlowMs : kDrawPauseMs);
        return;
    }
    if (!m_showFlag)
        return;
    SetTime(m_supplyTime.load());
    if (WaitForPictureTime(false)) {
        bool shown = false;
        {
            std::lock_guard draw(m_shared.drawLock);
            m_frameNumber = frameNumber;
            // A picture decoded for forward play that waited for its time
            // while the channel changed its play mode lies after the moment
            // the new mode started from: not shown.
            if (!m_dither.NeedsPrepare() && !m_gate.StopRequested() && !m_backward && m_turns == turn) {
                const SlotTime t = GetPictureTime();
                // What backward play kept for redraws is not on screen any more.
                if (!m_stored.IsEmpty())
                    m_stored = {};
                ShowPicture(&planes, t);
                shown = true;
                if (!m_firstShown)
                    MarkFirstPicture(t);
            }
        }
        // The pause after a picture lets the other windows take their turn;
        // taken with the shared lock held, the pauses of every window would
        // add up.
        if (shown)
            m_clockSource.Sleep(slow ? kDrawPauseSlowMs : kDrawPauseMs);
        else
            ReleaseClock(GetPictureTime());
    }
    m_gate.WaitWhilePaused();
}

void VideoWindowCore::ShowQueuedPicture(const YuvPlanes& planes, SlotTime time)
{
    if (!planes.first || m_gate.State() == DecodeState::Idle)
        return;
    const uint32_t turn = m_turns.load();
    SetTime(time);
    if (WaitForPictureTime(false)) {
        bool shown = false;
        {
            std::lock_guard draw(m_shared.drawLock);
            // A picture that waited for its time while the channel changed
            // its play mode belongs to the backward play before: drawn, the
            // tile would step back once more after Play, or forwards when
            // fast backward followed.
            if (!m_gate.StopRequested() && m_backward && m_turns == turn) {
                // A redraw converts this picture again: the one on screen,
                // not the last one decoded (the decoder runs ahead of the
                // display through a whole group playing backwards).
                m_stored.CopyFrom(planes, m_format.width, m_format.height);
                ShowPicture(&planes, time);
                shown = true;
                if (!m_firstShown)
                    MarkFirstPicture(0);
            }
        }
        const bool slow = m_playState.processorMhz < kSlowProcessorMhz;
        if (shown)
            m_clockSource.Sleep(slow ? kDrawPauseSlowMs : kQueuedDrawPauseMs);
        else
            ReleaseClock(time);
    }
    m_gate.WaitWhilePaused();
}

// Under drawLock: the site formats this picture's texts before it is drawn.
void VideoWindowCore::ShowPicture(const YuvPlanes* planes, SlotTime reported)
{
    if (m_site)
        m_site->UpdateShownTime(reported);
    RenderFrame(planes);
    std::lock_guard texts(m_textLock);
    m_drawnTime = {reported, m_texts.time};
}

VideoWindowCore::DrawnTime VideoWindowCore::LastDrawnTime() const
{
    std::lock_guard draw(m_shared.drawLock);
    return m_drawnTime;
}

void VideoWindowCore::MarkFirstPicture(SlotTime postedTime)
{
    m_firstShown = true;
    m_shared.firstPictureMask |= 1u << m_channel;
    if (!m_gate.StopRequested())
        m_view.PostViewMessage(qarn::platform::WM_FILE_OPEN_AND_COMMAND, static_cast<uintptr_t>(m_channel),
            static_cast<intptr_t>(postedTime));
}

void VideoWindowCore::ReleaseClock(SlotTime written)
{
    std::atomic<SlotTime>* clock = m_clock.load();
    SlotTime expected = written;
    if (clock)
        clock->compare_exchange_strong(expected, kNoSlotTime);
}

bool VideoWindowCore::WaitForPictureTime(bool frameList)
{
    std::atomic<SlotTime>* clock = m_clock.load();
    if (!clock)
        return true;
    auto read = [&] {
        qarn::engine::PacingInput in;
        in.picture = GetPictureTime();
        in.mode = m_playState.playMode.load();
        in.speed = m_playState.speed.load();
        in.skinLoaded = m_playState.skinDialogCount != 0;
        in.paceAdjustment = m_paceAdjustment.load();
        in.started = m_firstShown.load();
        in.stopRequested = m_gate.StopRequested();
        in.seeking = m_seeking.load();
        return in;
    };
    const auto form = frameList ? qarn::engine::PacingForm::FrameList : qarn::engine::PacingForm::PictureTime;
    return qarn::engine::PacePicture(form, read, *clock, m_clockSource);
}

void VideoWindowCore::SetTime(SlotTime time)
{
    std::lock_guard lock(m_timeLock);
    m_pictureTime = time;
}

SlotTime VideoWindowCore::GetPictureTime() const
{
    std::lock_guard lock(m_timeLock);
    return m_pictureTime;
}

void VideoWindowCore::SetFrameInfo(SlotTime time, int display, int, int)
{
    m_supplyTime = time;
    m_showFlag = display;
    m_makerGate.NoteFrame(time, display != 0);
}

void VideoWindowCore::SetBackwardMode(bool backward)
{
    SlotTime onScreen = kNoSlotTime;
    {
        // Under the drawing lock: a drawing path that found the channel
        // still going its way draws before the turn, never after it.
        std::lock_guard draw(m_shared.drawLock);
        m_backward = backward;
        ++m_turns;
        onScreen = m_drawnTime.picture;
    }
    m_queues.OwnerChanged();
    // The channel turns round: the maker's source reads on before the
    // pictures held on the way to the one on screen, which come next, and
    // nothing after that one is drawn any more. The turn may come while
    // that picture is still being drawn (another channel's first picture
    // turns every channel): the held run is due once the picture is in the
    // list, drawn or not. The picture on screen is the one drawn last, not
    // the one the window waits to draw (decoded ahead, it may lie after).
    if (onScreen == kNoSlotTime)
        onScreen = GetPictureTime();
    std::lock_guard lock(m_listLock);
    if (backward && !m_heldRunDone && !m_heldRun.empty())
        return; // still on the way to the first picture: the run follows it
    if (backward)
        AppendHeldRun();
    m_heldRun.clear();
    m_heldRunDone = false;
    if (backward && m_firstShown)
        m_listShown = onScreen;
}

void VideoWindowCore::AppendHeldRun()
{
    for (const HeldPicture& held : m_heldRun)
        m_frameList.Append(held.chunk.data(), static_cast<uint32_t>(held.chunk.size()), held.time);
    m_heldRun.clear();
}

void VideoWindowCore::ClearBuffer()
{
    m_seeking = true;
    m_handle.ClearBuffer();
    m_makerGate.Reset();
    {
        std::lock_guard lock(m_listLock);
        m_frameList.Clear();
        ++m_listGeneration;
        m_reverseIndex = -1;
        m_listShown = kNoSlotTime;
        m_listFlush = false;
    }
    m_seeking = false;
}

void VideoWindowCore::StopThreads(bool)
{
    m_gate.SetStopRequest(true);
    {
        std::lock_guard draw(m_shared.drawLock);
        m_forwarded = false;
    }
    SignalStarted();
    m_gate.Release(m_decodeThreadStarted);
    m_listChanged.notify_all();
    m_queues.Stop();
    SetStreamInfo(0, 0, 0, false);
    SetOverlayTexts({}, 0);
}

void VideoWindowCore::WaitThreads(bool releasePicture)
{
    JoinThreads();
    m_gate.ResetEvent();
    m_gate.SetState(DecodeState::Idle);
    std::lock_guard draw(m_shared.drawLock);
    m_stored = {};
    if (m_releaseRequest || m_outOfUse || releasePicture) {
        m_dither.FreeBuffer();
        m_rgb = nullptr;
        if (m_initFailed)
            RepaintLater();
        m_releaseRequest = false;
    }
    m_redrawPending = false;
    m_initFailed = false;
}

} // namespace qarn::display
