// The frame supply of a site's decode session and the flow control that
// keeps its frame queue between 20 and 60 frames.

#include "Viewer/playback/engine/ClientSite.h"

#include "Platform/Messages.h"
#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/playback/engine/SupplyRead.h"

namespace qarn::engine {

namespace msg = qarn::platform;

namespace {

constexpr int kPeekLimit = 100000;
constexpr int kFirstChunkMinimum = 128;
constexpr uint32_t kPollMs = 30;
constexpr int kFlowHigh = 60;
constexpr int kFlowLow = kFlowHigh / 3;
constexpr const char* kFrameTooBig = "error, Encoded frame size too big";

} // namespace

CClientSite::DecodeStart CClientSite::StartDecoding()
{
    std::vector<uint8_t> chunk;
    {
        std::lock_guard lock(m_frameQueue.Mutex());
        const uint8_t* data = nullptr;
        const int n = m_frameQueue.PeekFrameBytes(data, kPeekLimit);
        if (n < kFirstChunkMinimum)
            return DecodeStart::NeedMoreData;
        chunk.assign(data, data + n);
    }
    const qsf::Guid guid = CurrentVideoGuid();
    if (!m_video
        || !m_video->StartDecoding(m_demux.IsStreamKind2() ? 1 : 0, guid, chunk,
            [this](uint8_t* buffer, int capacity) { return ReadEncodedFrame(buffer, capacity); }))
        return DecodeStart::Refused;
    if (m_paused)
        m_video->SetPause(true);
    if (guid == qsf::kMakerH264Guid) {
        // That decoder starts from the peeked chunk.
        std::lock_guard lock(m_frameQueue.Mutex());
        m_frameQueue.Clear();
    }
    return DecodeStart::Started;
}

int CClientSite::ReadEncodedFrame(uint8_t* buffer, int capacity)
{
    qarn::platform::Clock& clock = m_engine.Services().clock;
    for (;;) {
        if (m_stop) {
            if (m_video)
                m_video->ClearCodecBuffer();
            return 0;
        }
        if (AwaitsPlayMode()) {
            m_dataEvent.Wait();
            continue;
        }
        // The maker's decoder gives whole pictures to the window's list as
        // fast as it is fed: fed only while the list is short.
        if (m_video && IsMakerStream() && m_video->HoldsSupplyBack()) {
            clock.Sleep(kPollMs);
            continue;
        }
        SupplyRead read;
        int queued = 0;
        {
            const SupplyChoice choice = ChooseSupply(IsMakerStream(), m_mode.load(), m_engine.State().speed.load());
            std::lock_guard lock(m_frameQueue.Mutex());
            if (!m_deliveryPending)
                read = ReadSupplyFrame(m_frameQueue, buffer, capacity, choice, m_forceReverse);
            queued = m_frameQueue.GetCount();
        }
        if (read.stampTooBig)
            m_engine.Services().prompter.PostMessageBox(kFrameTooBig, "", msg::MB_OK);
        RequestFlowControl(queued);
        if (read.bytes > 0) {
            if (read.info.newFrame && m_video) {
                const int mark = m_seekMark.exchange(-1);
                m_video->SetFrameInfo(read.info.time, read.info.display, read.key, mark > 0 ? mark : -1);
            }
            return read.bytes;
        }
        if (SupplyWaitsForEnd()) {
            clock.Sleep(kPollMs);
            continue;
        }
        if (m_stop) {
            if (m_video)
                m_video->ClearCodecBuffer();
            return 0;
        }
        m_dataEvent.Wait();
    }
}

// A file opened at a time reads forwards; in a backward mode the view turns
// the channel round once its first picture is shown. Until then the frames read
// forwards after that picture are not to be shown: backward play would
// begin with pictures after its start.
bool CClientSite::AwaitsPlayMode() const
{
    const int global = m_engine.State().playMode.load();
    const bool backward = global == kPlayBackward || global == kPlayFastBackward || global == kPlayStepBackward;
    return backward && m_awaitTurn && m_mode.load() == kPlayPause && m_video && m_video->HasFirstPicture();
}

// Acts on the end of data when no frame was there; true to try again at once.
bool CClientSite::SupplyWaitsForEnd()
{
    qarn::platform::Clock& clock = m_engine.Services().clock;
    const int end = m_endState.load();
    if (end == kEndNone)
        return false;
    if (end == kEndBeginning) {
        if (GetQueuedFrameCount() > 0) {
            // The last, incomplete group is played back too.
            m_forceReverse = true;
            return true;
        }
        if (m_video && !m_video->ReverseQueuesEmpty() && !ForwardMode()) {
            clock.Sleep(kPollMs);
            m_video->SwapReverseQueues();
            // Looked at again at once: no frame will come to wake the
            // supply, and the file change is still to be asked for.
            return true;
        }
    } else {
        // Sound that is held or silent never drains: only sound that plays
        // is waited for (the channel froze at its file's end otherwise).
        while (!m_stop && ForwardMode() && !m_audioMuted && m_audioStarted && IsAudioPlaying())
            clock.Sleep(kPollMs);
        while (!m_stop && ForwardMode() && m_video && m_video->PicturesWaiting())
            clock.Sleep(kPollMs);
    }
    // One channel changes files at a time.
    while (!m_stop && m_engine.AnyFileChangePending())
        clock.Sleep(kPollMs);
    const bool agrees = end == kEndBeginning ? !ForwardMode() : ForwardMode();
    if (!m_stop && m_endState.load() == end && agrees) {
        m_fileChangePending = true;
        if (end == kEndBeginning)
            PostSelf(msg::WM_SITE_CHANGE_FILE, 1, 0);
        else
            PostSelf(msg::WM_SITE_CHANGE_FILE, 0, 1);
    }
    m_endState = kEndNone;
    m_forceReverse = false;
    return false;
}

void CClientSite::RequestFlowControl(int queued)
{
    // The file source belongs to the user-interface thread: the decode
    // thread asks for one flow-control pass there, only when the pass has
    // something to do (a queue between the marks leaves the source as it
    // is). A post a frame woke that thread once a picture per channel.
    if (queued >= kFlowLow && queued <= kFlowHigh)
        return;
    if (!m_flowRequested.exchange(true))
        m_engine.Services().ui.Post([this] {
            m_flowRequested = false;
            if (!m_stop)
                FlowControl();
        });
}

void CClientSite::FlowControl()
{
    if (m_commandInProgress)
        return;
    const int count = GetQueuedFrameCount();
    std::lock_guard lock(m_commandLockSource);
    m_flowHighMark = kFlowHigh;
    if (count > kFlowHigh)
        SendPauseCommand(0);
    else if (count < kFlowLow)
        SendPauseCommand(1);
}

} // namespace qarn::engine
