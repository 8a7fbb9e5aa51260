#include "Outside/HikPlayM4/PlayPort.h"

#include "Outside/HikPlayM4/InputPrefix.h"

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
constexpr int kDefaultFrameRate = 25;

// A decoded picture kept until it is handed out.
struct ReadyPicture {
    int width;
    int height;
    std::optional<int64_t> pts90k;
    std::vector<uint8_t> bytes;
    int frameRate;
};

} // namespace

PlayPort::~PlayPort()
{
    StopThread();
}

bool PlayPort::Fail(uint32_t error)
{
    m_lastError = error;
    return false;
}

bool PlayPort::SetStreamOpenMode(uint32_t mode)
{
    return mode <= 1 ? true : Fail(HIK_PLAYM4_PARA_ERROR);
}

bool PlayPort::SetSourceBufCallBack(uint32_t threshold, HikSourceBufCallBack callback, void* user)
{
    std::lock_guard lock(m_lock);
    m_threshold = threshold;
    m_sourceCallback = callback;
    m_sourceUser = user;
    m_armed = true;
    m_changesAtLastFire.reset();
    m_wake.notify_all();
    return true;
}

bool PlayPort::OpenStream(std::span<const uint8_t> header, uint32_t bufferSize)
{
    std::lock_guard lock(m_lock);
    if (m_state != State::Closed)
        return Fail(HIK_PLAYM4_ORDER_ERROR);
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
    }
    m_capacity = std::max<size_t>(bufferSize, kMinimumCapacity);
    m_source.clear();
    m_sourceRead = 0;
    m_firstPts.reset();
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
    m_quit = false;
    m_thread = std::thread([this] { Run(); });
    m_state = State::Playing;
    return true;
}

// The stream's sound is not played; the port accepts the call when open.
bool PlayPort::PlaySound()
{
    std::lock_guard lock(m_lock);
    return m_state != State::Closed ? true : Fail(HIK_PLAYM4_ORDER_ERROR);
}

bool PlayPort::RefreshPlay()
{
    return PlaySound();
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
    if (remain > 0 && remain + data.size() > m_capacity)
        return Fail(HIK_PLAYM4_BUF_FULL);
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
        generation = ++m_generation;
        ++m_changes;
        m_drainPending = false;
        m_pictures = 0;
        m_wake.notify_all();
    }
    std::lock_guard work(m_workLock);
    m_demuxer.Reset();
    if (m_decoder)
        m_decoder->Flush();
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
    m_armed = true;
    m_changesAtLastFire.reset();
    m_drainPending = false;
    std::lock_guard work(m_workLock);
    m_decoder.reset();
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
        if (work->sourceCallback)
            work->sourceCallback(m_number, work->remaining, work->sourceUser, nullptr);
        Decode(*work);
    }
}

void PlayPort::Decode(const Work& work)
{
    std::vector<ReadyPicture> ready;
    {
        std::lock_guard lock(m_workLock);
        if (work.generation != m_workGeneration || !m_decoder)
            return;
        const auto keep = [&](const Yv12Picture& picture) {
            const int rate = m_decoder->FrameRate();
            ready.push_back({ picture.width, picture.height, picture.pts90k,
                              std::vector<uint8_t>(picture.bytes.begin(), picture.bytes.end()),
                              rate > 0 ? rate : kDefaultFrameRate });
        };
        if (!work.slice.empty()) {
            m_demuxer.Push(work.slice, [&](std::span<const uint8_t> video, std::optional<int64_t> pts) {
                m_decoder->Feed(video, pts, keep);
            });
        }
        if (work.drain && m_demuxer.AtPacketBoundary())
            m_decoder->Drain(keep);
    }
    for (const ReadyPicture& picture : ready) {
        Delivery delivery;
        HikFrameInfo info {};
        {
            std::lock_guard lock(m_lock);
            if (m_quit || work.generation != m_generation)
                return;
            delivery = m_delivery;
            info.frameNumber = ++m_pictures;
            if (picture.pts90k && !m_firstPts)
                m_firstPts = picture.pts90k;
            const int64_t ms = picture.pts90k && m_firstPts
                ? (*picture.pts90k - *m_firstPts) / 90
                : int64_t { info.frameNumber - 1 } * 1000 / picture.frameRate;
            info.timeStamp = static_cast<int32_t>(ms);
        }
        info.width = picture.width;
        info.height = picture.height;
        info.type = HIK_PLAYM4_T_YV12;
        info.frameRate = picture.frameRate;
        const auto* data = reinterpret_cast<const char*>(picture.bytes.data());
        const auto size = static_cast<int32_t>(picture.bytes.size());
        if (delivery.mend)
            delivery.mend(m_number, data, size, &info, delivery.user, nullptr);
        if (delivery.plain)
            delivery.plain(m_number, data, size, &info, 0, 0);
    }
}

} // namespace hikplay
