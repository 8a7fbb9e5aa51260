/*
 * Lets a caller pull decoded pictures one at a time from a codec that runs on its own thread and
 * works through callbacks. Start launches the thread; the codec then asks SupplyFrame for data and
 * hands pictures to DeliverFrame. SupplyFrame holds the codec back until GetPicture or RequestNext
 * asks for a picture. m_lock guards the shared state, and m_changed wakes whichever side is
 * waiting.
 */
#include "Viewer/export/DecoderWrapper.h"

#include "Platform/ThreadStart.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace qarn::exporting {

CDecoderWrapper::CDecoderWrapper(platform::Clock& clock) : m_clock(clock) {}

CDecoderWrapper::~CDecoderWrapper()
{
    // The thread works on this object's members, so it must have ended before they are destroyed.
    Stop();
}

// Returns 0 for a null or too short chunk. A 1 means that the thread has reported in, not that the
// codec opened; if it didn't, GetPicture gives 0. The chunk is copied, but `source` is kept by
// address and must live until Stop.
int CDecoderWrapper::Start(FrameCollector& source, const NorvatCodecGuid& guid, uint16_t width, uint16_t height,
                           const uint8_t* chunk, int length, int reserved)
{
    Stop();
    if (!chunk || length < kMinChunk)
        return 0;
    {
        std::lock_guard lock(m_lock);
        m_source = &source;
        m_chunk.assign(chunk, chunk + length);
        m_format = {};
        m_format.width = width;
        m_format.height = height;
        m_stopped = false;
        m_started = false;
        m_sessionEnded = false;
        m_request = false;
        m_outstanding = false;
        m_delivered = false;
        m_noPicture = false;
        m_ended = false;
    }
    m_thread = platform::StartThread([this, guid, reserved] { Run(guid, reserved); });
    std::unique_lock lock(m_lock);
    // Released by the codec's first request for a frame or by the end of Run, whichever comes
    // first.
    m_changed.wait(lock, [this] { return m_started; });
    return 1;
}

void CDecoderWrapper::Run(NorvatCodecGuid guid, int reserved)
{
    NorvatCodecWrapper* codec = NorvatCodecWrapper_Create(guid);
    if (codec) {
        VideoFormatInfo format{};
        std::vector<uint8_t> chunk;
        {
            // Works on copies so that m_lock is free during the codec calls, whose callbacks take
            // it.
            std::lock_guard lock(m_lock);
            format = m_format;
            chunk = m_chunk;
        }
        if (NorvatCodecWrapper_Initialize(codec, chunk.data(), static_cast<int32_t>(chunk.size()), 1, reserved,
                                          &format, &SupplyThunk, this, &DeliverThunk, this)
            == 0) {
            {
                std::lock_guard lock(m_lock);
                m_format = format;
            }
            NorvatCodecWrapper_BeginDecode(codec);
        }
        NorvatCodecWrapper_Close(codec);
    }
    // Every way out lets Start and a waiting request go on.
    std::lock_guard lock(m_lock);
    m_started = true;
    m_sessionEnded = true;
    m_changed.notify_all();
}

int32_t CDecoderWrapper::SupplyThunk(uint8_t* buffer, int32_t size, int32_t*, void* user)
{
    return static_cast<CDecoderWrapper*>(user)->SupplyFrame(buffer, size);
}

void CDecoderWrapper::DeliverThunk(YuvPlanes* planes, int32_t frameNumber, void* user)
{
    static_cast<CDecoderWrapper*>(user)->DeliverFrame(planes, frameNumber);
}

int32_t CDecoderWrapper::SupplyFrame(uint8_t* buffer, int32_t size)
{
    std::unique_lock lock(m_lock);
    if (m_stopped)
        return 0;
    m_started = true;
    m_changed.notify_all();
    // One request lets one frame through, so decoding goes no faster than pictures are asked for.
    m_changed.wait(lock, [this] { return m_request || m_stopped; });
    m_request = false;
    if (m_stopped || !m_source)
        return 0;
    std::optional<QsfMediaBlock> frame = m_source->Take();
    if (!frame || size <= 0)
        return 0;
    m_lastTime = frame->time;
    // The codec's buffer bounds the copy.
    const int32_t length = static_cast<int32_t>(std::min<uint32_t>(frame->dataLength, static_cast<uint32_t>(size)));
    std::memcpy(buffer, frame->Data(), static_cast<size_t>(length));
    return length;
}

void CDecoderWrapper::DeliverFrame(YuvPlanes* planes, int32_t frameNumber)
{
    std::lock_guard lock(m_lock);
    if (!m_outstanding || m_delivered)
        return; // its request gave up: the picture being read stays as it is
    m_noPicture = !planes || !planes->first || m_stopped;
    m_ended = frameNumber == -1;
    if (!m_noPicture) {
        const int w = m_format.width;
        const int h = m_format.height;
        const size_t luma = size_t(w) * size_t(h);
        // Chroma is halved both ways and rounded up: 5 by 3 gives 15 luma bytes and 3 * 2 = 6 per
        // chroma plane. The planes are read as unbroken runs, without padding between rows.
        const size_t chroma = size_t((w + 1) / 2) * size_t((h + 1) / 2);
        m_picture.width = w;
        m_picture.height = h;
        m_picture.y.assign(planes->first, planes->first + luma);
        m_picture.u.assign(planes->second, planes->second + chroma);
        m_picture.v.assign(planes->third, planes->third + chroma);
    }
    m_delivered = true;
    m_changed.notify_all();
}

int CDecoderWrapper::GetPicture(const DecodedPicture** picture, bool* noPicture, uint32_t* time)
{
    std::unique_lock lock(m_lock);
    if (m_sessionEnded || m_stopped)
        return 0;
    // If RequestNext has already asked, this call only waits for that picture, which may be there
    // already.
    if (!m_outstanding) {
        m_delivered = false;
        m_noPicture = false;
        m_outstanding = true;
        m_request = true;
        m_changed.notify_all();
    }
    // The deadline is fixed once, so wake-ups for other reasons don't lengthen the wait.
    const uint64_t deadline = m_clock.TickMs64() + kPictureWaitMs;
    while (!m_delivered && !m_sessionEnded && !m_stopped) {
        const uint64_t now = m_clock.TickMs64();
        if (now >= deadline)
            break;
        m_changed.wait_for(lock, std::chrono::milliseconds(deadline - now));
    }
    // From here on DeliverFrame drops a picture that comes too late for this request.
    m_outstanding = false;
    if (!m_delivered) {
        m_request = false; // a frame not yet taken stays in the source
        m_noPicture = true;
    }
    if (noPicture)
        *noPicture = m_noPicture;
    if (time)
        *time = m_lastTime;
    if (m_delivered && !m_noPicture) {
        // Deliveries write to m_picture only, so the picture handed out stays unchanged until a
        // later GetPicture succeeds.
        std::swap(m_reading, m_picture);
        if (picture)
            *picture = &m_reading;
    }
    return !m_stopped && !m_noPicture ? 1 : 0;
}

// Starts decoding the next picture without waiting; a following GetPicture collects it. At most
// one request is open, so repeated calls before that do nothing.
void CDecoderWrapper::RequestNext()
{
    std::lock_guard lock(m_lock);
    if (m_sessionEnded || m_stopped || m_outstanding)
        return;
    m_delivered = false;
    m_noPicture = false;
    m_outstanding = true;
    m_request = true;
    m_changed.notify_all();
}

VideoFormatInfo CDecoderWrapper::GetFormat()
{
    std::lock_guard lock(m_lock);
    return m_format;
}

// Can be called without a running thread, but not from a codec callback, since the thread would
// then join itself.
void CDecoderWrapper::Stop()
{
    {
        // The lock is released before the join, because SupplyFrame needs it to wake up and
        // return.
        std::lock_guard lock(m_lock);
        m_stopped = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_lock);
    m_chunk.clear();
    m_source = nullptr;
    m_lastTime = 0;
    m_noPicture = false;
    m_sessionEnded = true;
}

} // namespace qarn::exporting
