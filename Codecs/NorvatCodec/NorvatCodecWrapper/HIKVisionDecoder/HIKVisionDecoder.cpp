/*
 * Runs one playback port in either of two ways. In callback mode a feed waits until the library
 * asks for data, and decoded output goes straight to the sink on the library's thread. In direct
 * mode data is put in at once and the newest picture is held for the caller to copy. The signal
 * lock guards the two flags, the frame lock the delivery target and held picture, and the port
 * table's creation lock covers opening and closing.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/HIKVisionDecoder.h"

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CameraChunk.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/HikPortTable.h"
#include "Codecs/NorvatCodec/dllmain/CodecLog.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr const char* kSource = "NorvatCodecWrapper\\HIKVisionDecoder";
constexpr uint32_t kSourceThreshold = 10000;
constexpr uint32_t kSourceBufferSize = 200000;
// The one input error that ends a feed; after any other the chunk is offered again.
constexpr uint32_t kPortTakesNoData = HIK_PLAYM4_NOT_ACCEPTING;

} // namespace

// Loads the library at once but opens no port: the first data does that. The library is shared
// because a port left open must keep it loaded after this decoder is gone.
HIKVisionDecoder::HIKVisionDecoder(const std::filesystem::path& library)
    : m_lib(std::make_shared<CHikLib>(library))
{
}

HIKVisionDecoder::~HIKVisionDecoder()
{
    ClosePort();
}

void HIKVisionDecoder::ClosePort()
{
    {
        // The target goes first, so that output arriving during the close finds no sink.
        // m_callbackMode stays set, so such output is dropped and not held.
        std::lock_guard lock(m_frameLock);
        m_frameCallback = nullptr;
        m_context = nullptr;
    }
    // Ports open and close under the creation lock only. None open: nothing
    // to wait for (the last holder of a closed decoder may be a callback on
    // the library's thread, which another thread may be joining under that lock).
    if (m_port < 0)
        return;
    std::lock_guard creation(HikPortTable::CreationLock());
    // Two threads may both pass the check above; the exchange gives the port to one of them and -1
    // to the other.
    const int port = m_port.exchange(-1);
    if (port < 0)
        return;
    // Both hooks were registered with this object's raw address, so they are taken off before the
    // port is left running without it.
    if (m_portThread.load() == std::this_thread::get_id()) {
        m_lib->pFN_SetDecCallBackMend(port, nullptr, nullptr);
        m_lib->pFN_SetSourceBufCallBack(port, kSourceThreshold, nullptr, nullptr, nullptr);
        m_lib->pFN_ResetSourceBuffer(port);
        HikPortTable::LeaveOpen(port, m_lib);
        return;
    }
    m_lib->pFN_ResetSourceBuffer(port);
    m_lib->pFN_Stop(port);
    // A port whose stream did not close stays marked used and is queued for another try, so
    // Acquire cannot hand it out meanwhile.
    if (m_lib->pFN_CloseStream(port))
        HikPortTable::Release(port);
    else
        HikPortTable::LeaveOpen(port, m_lib);
}

int HIKVisionDecoder::CreateDecoder(std::span<const uint8_t> chunk)
{
    // The function pointers may be null until the library is known to be complete.
    if (!m_lib->IsComplete())
        return 1;
    std::lock_guard creation(HikPortTable::CreationLock());
    // Left ports are closed before Acquire, so that their numbers can be used again for this
    // opening.
    HikPortTable::CloseLeftPorts();
    const int port = HikPortTable::Acquire();
    if (port < 0)
        return 1;
    // OpenPort may fail after the stream was opened, so the stream is closed whichever step
    // failed. m_port is still -1, and the next data tries the opening again.
    if (!OpenPort(port, chunk)) {
        m_lib->pFN_CloseStream(port);
        HikPortTable::Release(port);
        return 1;
    }
    m_lib->pFN_PlaySound(port);
    // Set last, so that a port number here stands for a port whose opening steps all succeeded.
    m_port = port;
    return 0;
}

// Makes the library calls in a fixed order: mode and data-request hook before the stream opens,
// then the picture hook, then Play, so that no output comes before its hook is in place. The first
// failure is logged and ends the opening; CreateDecoder cleans up. The hooks turn the raw `this`
// back into a shared pointer, so the decoder must be owned by one.
bool HIKVisionDecoder::OpenPort(int port, std::span<const uint8_t> chunk)
{
    const char* function = "HIKVisionDecoder::CreateDecoder";
    // The stream header is the chunk's first 40 bytes; a shorter chunk is padded with zeros.
    std::array<uint8_t, HIK_PLAYM4_FILE_HEAD_LENGTH> header {};
    std::copy_n(chunk.begin(), std::min(chunk.size(), header.size()), header.begin());

    if (!m_lib->pFN_SetStreamOpenMode(port, 0)) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "m_HikLib->pFN_SetStreamOpenMode failed with error %d",
                    static_cast<int>(m_lib->pFN_GetLastError(port)));
        return false;
    }
    if (!m_lib->pFN_SetSourceBufCallBack(port, kSourceThreshold, &SourceBufferCallback, this, nullptr)) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "m_HikLib->pFN_SetSourceBufCallBack failed with error %d",
                    static_cast<int>(m_lib->pFN_GetLastError(port)));
        return false;
    }
    if (!m_lib->pFN_OpenStream(port, header.data(), static_cast<uint32_t>(header.size()), kSourceBufferSize)) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "m_HikLib->pFN_OpenStream failed with error %d",
                    static_cast<int>(m_lib->pFN_GetLastError(port)));
        return false;
    }
    if (!m_lib->pFN_SetDecCallBackMend(port, &DecodeCallback, this)) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "m_HikLib->pFN_SetDecCallBackMend failed with error %d",
                    static_cast<int>(m_lib->pFN_GetLastError(port)));
        return false;
    }
    if (!m_lib->pFN_Play(port, nullptr)) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "m_HikLib->pFN_Play failed with error %d",
                    static_cast<int>(m_lib->pFN_GetLastError(port)));
        return false;
    }
    return true;
}

int HIKVisionDecoder::DecodeAsync(std::span<const uint8_t> data, int32_t* retry, const std::atomic<bool>& stop)
{
    *retry = 0;
    // The first chunk serves twice: its start opens the stream, then the chunk itself goes on to
    // be fed.
    if (m_port < 0 && CreateDecoder(data) != 0)
        return -1;
    {
        // SetCallbackMode has to come first; without it the feed is refused, although the port may
        // have been opened by now.
        std::lock_guard lock(m_frameLock);
        if (!m_callbackMode)
            return -1;
    }
    // The file header went to OpenStream and is not fed as data. The minimum keeps a chunk shorter
    // than that header from being cut past its end.
    if (StartsWithCameraFileHeader(data))
        data = data.subspan(std::min<size_t>(data.size(), m_lib->pFN_GetFileHeadLength()));
    // Each signal admits one input and is used up even when that input fails, so a retried chunk
    // waits for the library's next request.
    if (!WaitForSourceSignal(stop))
        return -1;
    const int port = m_port;
    if (m_lib->pFN_InputData(port, data.data(), static_cast<uint32_t>(data.size())))
        return 0;
    const uint32_t error = m_lib->pFN_GetLastError(port);
    if (error == kPortTakesNoData)
        return -1;
    CODEC_LOG_A(NORVATLOG_INFO, kSource, "HIKVisionDecoder::DecodeAsync", "[%02d] m_HikLib->pFN_InputData ERROR: %d",
                port, static_cast<int>(error));
    *retry = 1;
    return 0;
}

int HIKVisionDecoder::DecodeSync(std::span<const uint8_t> data, std::span<uint8_t> destination,
                                 HikHeldPicture* picture)
{
    const char* function = "HIKVisionDecoder::DecodeSync";
    if (m_port < 0 && CreateDecoder(data) != 0)
        return -1;
    {
        // Cleared before the input, so that a picture arriving while the data goes in counts as
        // new.
        std::lock_guard lock(m_signalLock);
        m_decodedSignal = false;
    }
    const int port = m_port;
    if (!m_lib->pFN_InputData(port, data.data(), static_cast<uint32_t>(data.size()))) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "[%02d] Decode returning -1 (failed to input data error: %d)",
                    port, static_cast<int>(m_lib->pFN_GetLastError(port)));
        return -1;
    }
    // There is no wait for the decoding: a picture finished after this point is picked up by a
    // later call. Meanwhile the result is 0 and the picture held earlier is copied again, or
    // nothing with length 0 when there has been none.
    bool signalled = false;
    {
        std::lock_guard lock(m_signalLock);
        signalled = m_decodedSignal;
    }
    std::lock_guard lock(m_frameLock);
    if (static_cast<size_t>(m_held.length) > destination.size())
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "Buffer Overrun !!!");
    // An oversized picture is cut to the buffer and the length says how much was copied: 608256
    // bytes held for a buffer of 152064 give 152064. The sides still tell the real size.
    const size_t copied = std::min(destination.size(), static_cast<size_t>(m_held.length));
    std::copy_n(m_picture.begin(), copied, destination.begin());
    *picture = m_held;
    picture->length = static_cast<int32_t>(copied);
    CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "Decode returning bufSize:%d ts:%d ", picture->length,
                picture->time);
    return signalled ? 1 : 0;
}

void HIKVisionDecoder::SetCallbackMode(HikFrameSink sink, IH264Decoder* session)
{
    std::lock_guard lock(m_frameLock);
    // Nothing here turns the mode off again, so from now on no new picture is held for DecodeSync.
    m_callbackMode = true;
    m_frameCallback = sink;
    m_context = session;
}

void HIKVisionDecoder::ResetSourceBuffer()
{
    const int port = m_port;
    if (port >= 0)
        m_lib->pFN_ResetSourceBuffer(port);
}

void HIKVisionDecoder::WakeWaiters()
{
    // The stop flag is not guarded by this lock and must be set before the call. Taking the lock
    // keeps the notification from falling between a waiter's test of the flag and its sleep, where
    // it would be lost.
    std::lock_guard lock(m_signalLock);
    m_signalChanged.notify_all();
}

// Waits for the library's call for data until it comes or `stop` is set (WakeWaiters).
bool HIKVisionDecoder::WaitForSourceSignal(const std::atomic<bool>& stop)
{
    std::unique_lock lock(m_signalLock);
    m_signalChanged.wait(lock, [&] { return m_sourceSignal || stop; });
    // When data was asked for and stop is set as well, the request wins and one more input goes
    // through.
    if (!m_sourceSignal)
        return false;
    m_sourceSignal = false;
    return true;
}

void HIKVisionDecoder::SourceBufferCallback(int32_t port, uint32_t, void* user, void*)
{
    if (!user)
        return;
    // The lock comes back empty once the last owner has let go, so a callback during destruction
    // does nothing. Otherwise it holds the decoder until this function returns.
    const std::shared_ptr<HIKVisionDecoder> self = static_cast<HIKVisionDecoder*>(user)->weak_from_this().lock();
    if (!self)
        return;
    // ClosePort compares this with its own thread to see whether it was called from inside a
    // callback.
    self->m_portThread = std::this_thread::get_id();
    // Reset before the feeder is woken, so that the library can ask again as soon as the new data
    // runs low.
    self->m_lib->pFN_ResetSourceBufFlag(port);
    std::lock_guard lock(self->m_signalLock);
    self->m_sourceSignal = true;
    self->m_signalChanged.notify_all();
}

void HIKVisionDecoder::DecodeCallback(int32_t, const char* data, int32_t size, const HikFrameInfo* info, void* user,
                                      void*)
{
    // Null data is accepted with a size of 0 or less, which becomes an empty span below.
    if (!user || !info || (size > 0 && !data))
        return;
    const std::shared_ptr<HIKVisionDecoder> self = static_cast<HIKVisionDecoder*>(user)->weak_from_this().lock();
    if (!self)
        return;
    self->m_portThread = std::this_thread::get_id();
    self->OnDecodedFrame({ reinterpret_cast<const uint8_t*>(data), size > 0 ? static_cast<size_t>(size) : 0 },
                         *info);
}

void HIKVisionDecoder::OnDecodedFrame(std::span<const uint8_t> picture, const HikFrameInfo& info)
{
    std::unique_lock lock(m_frameLock);
    if (m_callbackMode) {
        // The target is copied and the lock let go before the call: the sink may close the
        // session, and ClosePort takes this same lock on this same thread.
        const HikFrameSink sink = m_frameCallback;
        IH264Decoder* session = m_context;
        lock.unlock();
        if (!sink)
            return;
        const bool isPicture = info.type == HIK_PLAYM4_T_YV12;
        if (sink(picture.data(), static_cast<int32_t>(picture.size()), static_cast<uint32_t>(info.timeStamp),
                 session, isPicture, info.width, info.height)
            < 0) {
            lock.lock();
            // The target may have been replaced while the sink ran, so it is cleared only if it is
            // still the one that refused.
            if (m_frameCallback == sink && m_context == session) {
                m_frameCallback = nullptr;
                m_context = nullptr;
            }
        }
        return;
    }
    // Decode hands back pictures only: sound must not take the held picture's place.
    if (info.type != HIK_PLAYM4_T_YV12)
        return;
    // Each picture replaces the one before, whether or not DecodeSync has copied it.
    m_picture.assign(picture.begin(), picture.end());
    m_held = { static_cast<int32_t>(picture.size()), info.timeStamp, info.width, info.height };
    // The picture is stored before the flag is raised, so a caller that sees the flag finds the
    // picture. Letting go of the frame lock first avoids holding both locks here.
    lock.unlock();
    std::lock_guard signal(m_signalLock);
    m_decodedSignal = true;
}
