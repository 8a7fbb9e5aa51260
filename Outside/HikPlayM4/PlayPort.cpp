/*
 * Runs one port: InputData appends to a bounded source buffer, and the decode thread takes slices
 * from it, decodes them into a list of outputs and hands those to the callbacks. m_lock guards the
 * buffer, the state and the settings, m_workLock the demultiplexer and decoders; code that holds
 * both takes m_lock first. ResetSourceBuffer raises a generation number, by which the thread
 * recognizes and discards work from before the reset. Play starts an open or stopped port, and
 * only CloseStream leads back to Closed, which OpenStream requires.
 */
#include "Outside/HikPlayM4/PlayPort.h"

#include "Outside/HikPlayM4/InputPrefix.h"
#include "Platform/ThreadStart.h"

#include <algorithm>
#include <chrono>

namespace hikplay {
namespace {

// Bytes the decode thread takes from the source buffer at a time.
constexpr size_t kSliceBytes = 4096;
// A pause in the input this long at a packet boundary lets the parser give
// out the access unit it holds.
constexpr auto kDrainDelay = std::chrono::milliseconds(120);
constexpr size_t kMinimumCapacity = 64 * 1024;
// Stands in when the stream gives no rate, which also keeps DescribeLocked from dividing by zero.
constexpr int kDefaultFrameRate = 25;

} // namespace

PlayPort::~PlayPort()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    StopThread();
}

// Returns false so that callers can fail in one statement. The code is atomic, so this works with
// or without m_lock held.
bool PlayPort::Fail(uint32_t error)
{
    m_lastError = error;
    return false;
}

bool PlayPort::SetStreamOpenMode(uint32_t mode)
{
    // The mode is checked but not kept: 0 and 1 are both accepted and change nothing.
    return mode <= 1 ? true : Fail(HIK_PLAYM4_PARA_ERROR);
}

bool PlayPort::SetSourceBufCallBack(uint32_t threshold, HikSourceBufCallBack callback, void* user)
{
    std::lock_guard lock(m_lock);
    m_threshold = threshold;
    m_sourceCallback = callback;
    m_sourceUser = user;
    m_armed = true;
    // Forgetting the last call lets the new callback fire even if the buffer has not changed since
    // the old one did.
    m_changesAtLastFire.reset();
    m_wake.notify_all();
    return true;
}

bool PlayPort::OpenStream(std::span<const uint8_t> header, uint32_t bufferSize)
{
    std::lock_guard lock(m_lock);
    if (m_state != State::Closed)
        return Fail(HIK_PLAYM4_ORDER_ERROR);
    // Only the pointer is checked; the header's bytes are neither kept nor decoded.
    if (!header.empty() && !header.data())
        return Fail(HIK_PLAYM4_PARA_ERROR);
    {
        std::lock_guard work(m_workLock);
        m_decoder.emplace();
        if (!m_decoder->IsReady()) {
            m_decoder.reset();
            return Fail(HIK_PLAYM4_DEC_ERROR);
        }
        m_demuxer.Reset();
        m_sound.emplace();
    }
    m_capacity = std::max<size_t>(bufferSize, kMinimumCapacity);
    m_source.clear();
    m_sourceRead = 0;
    m_firstPts.reset();
    m_lastTime = 0;
    m_pictures = 0;
    m_state = State::Open;
    return true;
}

bool PlayPort::SetDecCallBackMend(HikDecCallBackMend callback, void* user)
{
    std::lock_guard lock(m_lock);
    m_delivery.mend = callback;
    m_delivery.user = user;
    return true;
}

bool PlayPort::SetDecCallBack(HikDecCallBack callback)
{
    std::lock_guard lock(m_lock);
    m_delivery.plain = callback;
    return true;
}

bool PlayPort::Play()
{
    std::lock_guard lock(m_lock);
    if (m_state == State::Playing)
        return true;
    if (m_state == State::Closed)
        return Fail(HIK_PLAYM4_ORDER_ERROR);
    // A previous Stop leaves this set, and the new thread would end at once. The thread is started
    // under m_lock, so it cannot take work before the state is Playing.
    m_quit = false;
    m_thread = qarn::platform::StartThread([this] { Run(); });
    m_state = State::Playing;
    return true;
}

// Nothing is played here: the sound goes to the decode callbacks.
bool PlayPort::PlaySound()
{
    std::lock_guard lock(m_lock);
    if (m_state == State::Closed)
        return Fail(HIK_PLAYM4_ORDER_ERROR);
    m_soundOn = true;
    return true;
}

// Nothing is drawn, so there is nothing to refresh; the port accepts the call when open.
bool PlayPort::RefreshPlay()
{
    std::lock_guard lock(m_lock);
    return m_state != State::Closed ? true : Fail(HIK_PLAYM4_ORDER_ERROR);
}

bool PlayPort::InputData(std::span<const uint8_t> data)
{
    if (!data.empty() && !data.data())
        return Fail(HIK_PLAYM4_PARA_ERROR);
    data = StripInputPrefix(data);
    std::lock_guard lock(m_lock);
    if (m_state != State::Open && m_state != State::Playing)
        return Fail(HIK_PLAYM4_NOT_ACCEPTING);
    const size_t remain = RemainLocked();
    // An empty buffer takes a piece of any size, or one larger than the capacity could never get
    // in. With a capacity of 65,536 and 60,000 bytes waiting, 5,536 more fit and 5,537 are
    // refused.
    if (remain > 0 && remain + data.size() > m_capacity)
        return Fail(HIK_PLAYM4_BUF_FULL);
    // The decode thread only moves m_sourceRead forward; the bytes it has read are removed here.
    m_source.erase(m_source.begin(), m_source.begin() + static_cast<std::ptrdiff_t>(m_sourceRead));
    m_sourceRead = 0;
    m_source.insert(m_source.end(), data.begin(), data.end());
    ++m_changes;
    m_wake.notify_all();
    return true;
}

uint32_t PlayPort::SourceBufferRemain()
{
    std::lock_guard lock(m_lock);
    return RemainLocked();
}

bool PlayPort::ResetSourceBufFlag()
{
    std::lock_guard lock(m_lock);
    m_armed = true;
    m_wake.notify_all();
    return true;
}

bool PlayPort::ResetSourceBuffer()
{
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_state == State::Closed)
            return Fail(HIK_PLAYM4_ORDER_ERROR);
        m_source.clear();
        m_sourceRead = 0;
        // Marks every slice already taken as outdated, so Decode drops outputs of a step that is
        // still running.
        generation = ++m_generation;
        ++m_changes;
        m_drainPending = false;
        // Numbering starts again at 1, but m_firstPts stays, so times still count from the
        // stream's first picture.
        m_pictures = 0;
        m_wake.notify_all();
    }
    // Taken after m_lock is released, so that waiting for a running decode step does not block the
    // port's other calls.
    std::lock_guard work(m_workLock);
    m_demuxer.Reset();
    if (m_decoder)
        m_decoder->Flush();
    if (m_sound)
        m_sound->Flush();
    // Set after the flush: from here on DecodeWork refuses slices from before the reset, which
    // would otherwise put old data back into the decoders.
    m_workGeneration = generation;
    return true;
}

bool PlayPort::Stop()
{
    {
        std::lock_guard lock(m_lock);
        if (m_state == State::Closed)
            return Fail(HIK_PLAYM4_ORDER_ERROR);
    }
    return StopThread();
}

bool PlayPort::CloseStream()
{
    // The thread must be gone before the decoders are destroyed. Called from a callback this fails
    // and leaves the port as it was.
    if (!StopThread())
        return false;
    std::lock_guard lock(m_lock);
    m_state = State::Closed;
    m_source.clear();
    m_sourceRead = 0;
    m_threshold = 0;
    m_sourceCallback = nullptr;
    m_sourceUser = nullptr;
    m_delivery = {};
    m_soundOn = false;
    m_armed = true;
    m_changesAtLastFire.reset();
    m_drainPending = false;
    std::lock_guard work(m_workLock);
    m_decoder.reset();
    m_sound.reset();
    m_demuxer.Reset();
    return true;
}

// Ends the decode thread and waits for it. Not from the thread itself: it
// would wait for its own end.
bool PlayPort::StopThread()
{
    std::thread thread;
    {
        std::lock_guard lock(m_lock);
        if (m_thread.joinable() && OnPortThread())
            return Fail(HIK_PLAYM4_ORDER_ERROR);
        // Moved to a local so that the join runs without m_lock, which the thread needs to see
        // m_quit. Unread source bytes stay for a later Play.
        thread = std::move(m_thread);
        m_quit = true;
        if (m_state == State::Playing)
            m_state = State::Stopped;
        m_wake.notify_all();
    }
    if (thread.joinable())
        thread.join();
    return true;
}

bool PlayPort::ShouldFireLocked() const
{
    // Arming again is not enough: after a call made at change 7, the next waits until input, a
    // slice or a reset makes it 8. A threshold of 0 never fires.
    return m_sourceCallback && m_armed && RemainLocked() < m_threshold && m_changesAtLastFire != m_changes;
}

std::optional<PlayPort::Work> PlayPort::WaitForWork()
{
    std::unique_lock lock(m_lock);
    const auto hasWork = [this] { return m_quit || RemainLocked() > 0 || ShouldFireLocked(); };
    while (!m_quit) {
        Work work;
        work.generation = m_generation;
        if (ShouldFireLocked()) {
            m_armed = false;
            m_changesAtLastFire = m_changes;
            work.sourceCallback = m_sourceCallback;
            work.sourceUser = m_sourceUser;
            work.remaining = RemainLocked();
        }
        // At most one slice per step, so 10,000 waiting bytes leave as 4096, 4096 and 1808.
        const size_t take = std::min(kSliceBytes, static_cast<size_t>(RemainLocked()));
        if (take > 0) {
            const auto from = m_source.begin() + static_cast<std::ptrdiff_t>(m_sourceRead);
            work.slice.assign(from, from + static_cast<std::ptrdiff_t>(take));
            m_sourceRead += take;
            ++m_changes;
            m_drainPending = true;
        }
        if (work.sourceCallback || take > 0)
            return work;
        // After a slice the wait is limited; if nothing comes in that time, one drain is given
        // out, and the next wait has no limit until more data is taken.
        if (!m_drainPending) {
            m_wake.wait(lock, hasWork);
        } else if (!m_wake.wait_for(lock, kDrainDelay, hasWork)) {
            m_drainPending = false;
            work.drain = true;
            return work;
        }
    }
    return std::nullopt;
}

void PlayPort::Run()
{
    while (const std::optional<Work> work = WaitForWork()) {
        // Called before this step's slice is decoded; `remaining` still counts that slice.
        if (work->sourceCallback)
            work->sourceCallback(m_number, work->remaining, work->sourceUser, nullptr);
        Decode(*work);
    }
}

void PlayPort::Decode(const Work& work)
{
    for (const ReadyOutput& output : DecodeWork(work)) {
        Delivery delivery;
        HikFrameInfo info {};
        {
            std::lock_guard lock(m_lock);
            // Checked again for each output, because a callback or another thread may have stopped
            // or reset the port since the last one.
            if (m_quit || work.generation != m_generation)
                return;
            if (!DescribeLocked(output, &info))
                continue;
            // Copied so that the callbacks run without m_lock and may themselves replace the
            // callbacks.
            delivery = m_delivery;
        }
        const auto* data = reinterpret_cast<const char*>(output.bytes.data());
        const auto size = static_cast<int32_t>(output.bytes.size());
        if (delivery.mend)
            delivery.mend(m_number, data, size, &info, delivery.user, nullptr);
        if (delivery.plain)
            delivery.plain(m_number, data, size, &info, 0, 0);
    }
}

// Demultiplexes and decodes one step's data under the work lock; the
// outputs come back in the order they were decoded.
std::vector<PlayPort::ReadyOutput> PlayPort::DecodeWork(const Work& work)
{
    std::vector<ReadyOutput> ready;
    std::lock_guard lock(m_workLock);
    // A slice of a new generation can also arrive before the reset has flushed the decoders; it is
    // dropped too.
    if (work.generation != m_workGeneration || !m_decoder || !m_sound)
        return ready;
    const auto keepPicture = [&](const Yv12Picture& picture) {
        const int rate = m_decoder->FrameRate();
        ready.push_back({ HIK_PLAYM4_T_YV12, picture.width, picture.height, picture.pts90k,
                          std::vector<uint8_t>(picture.bytes.begin(), picture.bytes.end()),
                          rate > 0 ? rate : kDefaultFrameRate });
    };
    if (!work.slice.empty()) {
        m_demuxer.Push(work.slice, [&](ProgramStreamDemuxer::Payload kind, std::span<const uint8_t> bytes,
                                       std::optional<int64_t> pts) {
            if (kind == ProgramStreamDemuxer::Payload::Video) {
                m_decoder->Feed(bytes, pts, keepPicture);
                return;
            }
            m_sound->Feed(bytes, [&](std::span<const int16_t> samples) {
                const auto* first = reinterpret_cast<const uint8_t*>(samples.data());
                ready.push_back({ HIK_PLAYM4_T_AUDIO16, 0, 0, pts,
                                  std::vector<uint8_t>(first, first + samples.size_bytes()), 0 });
            });
        });
    }
    // In the middle of a packet, more of the held access unit may still be coming, so it is left
    // in the parser.
    if (work.drain && m_demuxer.AtPacketBoundary())
        m_decoder->Drain(keepPicture);
    return ready;
}

// Pictures are numbered from 1 and timed from the first picture's
// presentation time (or by the frame rate when the stream carries none). A
// picture from before the first is timed before 0: backward play hands the
// groups over latest first, and each earlier group's pictures keep their
// distance from the first. Sound is timed on the same clock, not before 0,
// and is handed out only after PlaySound.
bool PlayPort::DescribeLocked(const ReadyOutput& output, HikFrameInfo* info)
{
    const bool picture = output.type == HIK_PLAYM4_T_YV12;
    if (!picture && !m_soundOn)
        return false;
    if (picture) {
        ++m_pictures;
        // Sound never sets the start of the clock; until a picture with a time has come, it gets
        // the last time given out.
        if (output.pts90k && !m_firstPts)
            m_firstPts = output.pts90k;
    }
    int64_t ms = m_lastTime;
    if (output.pts90k && m_firstPts) {
        // 90 ticks make a millisecond: with a first picture at 900,000, one at 903,600 gets 40 and
        // one at 896,400 gets -40, while sound at 896,400 gets 0. Without a presentation time, the
        // fifth picture at 25 per second gets 4 * 1000 / 25 = 160.
        ms = (*output.pts90k - *m_firstPts) / 90;
        if (!picture)
            ms = std::max<int64_t>(0, ms);
    }
    else if (picture)
        ms = int64_t { m_pictures - 1 } * 1000 / output.frameRate;
    m_lastTime = static_cast<int32_t>(ms);
    *info = { output.width, output.height, m_lastTime, output.type, output.frameRate, m_pictures };
    return true;
}

} // namespace hikplay
