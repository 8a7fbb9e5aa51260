/*
 * Joins the caller's functions to the camera decoder. After Initialize, BeginDecode pulls chunks
 * from the read function and feeds them, while pictures come back on the library's thread, are
 * converted and go to the frame function. Decode instead takes one request at a time and scales
 * the result into the caller's buffer. The stop flag ends a pass, and the done flag lets the
 * destructor wait until the pass no longer uses the session.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/IH264Decoder.h"

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CameraChunk.h"
#include "Codecs/NorvatCodec/VideoProcessor/CVideoProcessor.h"
#include "Platform/ByteReader.h"

#include <algorithm>
#include <chrono>

namespace {

// Decode's output: a 704 x 576 picture in format 0.
constexpr int32_t kDirectWidth = 704;
constexpr int32_t kDirectHeight = 576;
// Luma plus two quarter-size chroma planes: 704 × 576 × 3 / 2 = 608256 bytes.
constexpr int32_t kDirectPictureBytes = kDirectWidth * kDirectHeight * 3 / 2;
constexpr auto kRetryPause = std::chrono::milliseconds(10);

} // namespace

IH264Decoder::IH264Decoder(const std::filesystem::path& library) : m_library(library) { }

// May run on any thread, the library's own included (a frame callback
// closing its session): the pass ends, and the port goes back through
// HIKVisionDecoder::ClosePort.
IH264Decoder::~IH264Decoder()
{
    {
        // Set under the lock that Feed's pause waits with, so the notification cannot slip in
        // between its test and its sleep.
        std::lock_guard lock(m_doneLock);
        m_stop = true;
        m_stopChanged.notify_all();
    }
    // A feed waiting for the library sleeps on the decoder's own condition variable, which the
    // notification above does not reach.
    if (m_hik)
        m_hik->WakeWaiters();
    {
        // A pass on another thread still uses the buffers and the decoder. The read function must
        // not destroy the session, because it runs inside the pass and would wait for its own end.
        std::unique_lock lock(m_doneLock);
        m_doneChanged.wait(lock, [this] { return m_done; });
    }
    if (m_hik) {
        m_hik->ResetSourceBuffer();
        m_hik->ClosePort();
    }
}

void IH264Decoder::SetDone(bool done)
{
    // Notifying under the lock keeps a waiting destructor from going on, and destroying the
    // condition variable, before the notification is done.
    std::lock_guard lock(m_doneLock);
    m_done = done;
    m_doneChanged.notify_all();
}

CodecResult IH264Decoder::Initialize(const uint8_t* firstChunk, int32_t firstChunkLength, int32_t, int32_t,
                                     VideoFormatInfo* format, ReadEncodedFrameCallback read, void* readUser,
                                     DecodedFrameCallback frame, void* frameUser)
{
    m_direct = 0;
    // A null chunk or a negative length becomes an empty span, which has no picture size and so
    // fails the set-up.
    const CodecResult result
        = OpenStream({ firstChunk, firstChunk ? static_cast<size_t>(std::max(firstChunkLength, 0)) : 0 }, format);
    if (result != CODEC_OK)
        return result;
    // The functions are stored only after a successful set-up, under the lock because the
    // library's thread reads them in DeliverFrame.
    std::lock_guard lock(m_callbackLock);
    m_read = read;
    m_readUser = readUser;
    // Kind 5 calls the caller's frame function with a fourth argument, the time stamp.
    m_frame = reinterpret_cast<DecodedFrameCallbackWithTime>(reinterpret_cast<void (*)()>(frame));
    m_frameUser = frameUser;
    return CODEC_OK;
}

// Reads the picture size from the stream's first chunk and makes the buffers;
// a chunk too short to hold the size, or a zero size, fails the set-up.
CodecResult IH264Decoder::OpenStream(std::span<const uint8_t> chunk, VideoFormatInfo* format)
{
    {
        std::lock_guard lock(m_doneLock);
        m_stop = false;
    }
    m_frameCounter = 0;
    // A second set-up keeps the decoder and any port it has open.
    if (!m_hik)
        m_hik = std::make_shared<HIKVisionDecoder>(m_library);
    const std::optional<CameraPictureSize> size = ReadCameraPictureSize(chunk);
    if (!size)
        return CODEC_E_FAIL;
    m_width = size->width;
    m_height = size->height;
    // Made once, from the first picture size, and then kept. BeginDecode takes an empty buffer to
    // mean that no set-up succeeded.
    if (m_readBuffer.empty())
        m_readBuffer.resize(PictureBytes());
    if (format) {
        format->width = size->width;
        format->height = size->height;
        // The halves are exact because odd sides were refused: 704 × 576 gives 352 × 288.
        format->chromaWidth = size->width / 2;
        format->chromaHeight = size->height / 2;
    }
    std::lock_guard lock(m_callbackLock);
    m_format = format ? *format : VideoFormatInfo { size->width, size->height, static_cast<uint16_t>(size->width / 2),
                                                   static_cast<uint16_t>(size->height / 2), {} };
    return CODEC_OK;
}

CodecResult IH264Decoder::BeginDecode()
{
    ReadEncodedFrameCallback read = nullptr;
    void* readUser = nullptr;
    {
        std::lock_guard lock(m_callbackLock);
        read = m_read;
        readUser = m_readUser;
    }
    if (m_readBuffer.empty() || !read)
        return CODEC_FAILED;
    // From here each way out goes through SetDone(true) below; without it the destructor would
    // wait forever.
    SetDone(false);
    // After DirectInit no target is set, and DecodeAsync then refuses the feed unless an earlier
    // pass had set one.
    if (m_direct == 0)
        m_hik->SetCallbackMode(&IH264Decoder::FrameCallbackThunk, this);
    // Drops what an earlier pass left in the library; before the first chunk there is no port and
    // nothing happens.
    m_hik->ResetSourceBuffer();

    CodecResult result = CODEC_OK;
    int32_t info = 0;
    const auto bufferSize = static_cast<int32_t>(m_readBuffer.size());
    while (!m_stop) {
        const int32_t n = read(m_readBuffer.data(), bufferSize, &info, readUser);
        // The read function ends the pass by returning 0 or less, which counts as success.
        if (n <= 0)
            break;
        // A length above the buffer's is cut to it, since no more bytes than that are there.
        const std::span<const uint8_t> chunk(m_readBuffer.data(), static_cast<size_t>(std::min(n, bufferSize)));
        const size_t skip = CameraFrameHeaderSkip(chunk);
        // Gets the whole buffer, not the chunk, because the stamp lies behind the frame.
        TakeTimestampBase(m_readBuffer, chunk.size());
        if (skip >= chunk.size()) {
            result = CODEC_FAILED;
            break;
        }
        if (!Feed(chunk.subspan(skip)))
            break;
    }
    // Nothing of the session is touched after this: a destructor waiting on another thread may now
    // finish.
    SetDone(true);
    return result;
}

// The caller writes the frame's time stamp in the four bytes after it; it is
// read only when those bytes lie inside the buffer.
void IH264Decoder::TakeTimestampBase(std::span<const uint8_t> buffer, size_t frameEnd)
{
    // One stamp serves the whole session; later pictures add the library's own time to it.
    if (m_timestampBaseSet)
        return;
    qarn::ByteReader stamp(buffer);
    // A frame of 1000 bytes has its stamp in bytes 1000 to 1003. If the buffer ends before that,
    // the base stays unset and the next frame is tried.
    stamp.Seek(frameEnd);
    const uint32_t base = stamp.U32();
    if (!stamp.Ok())
        return;
    m_timestampBase = base;
    m_timestampBaseSet = true;
}

// Offers the same frame until the library takes it. False means that the session is stopping or
// the decoder refused the feed, and ends the pass.
bool IH264Decoder::Feed(std::span<const uint8_t> frame)
{
    while (!m_stop) {
        int32_t retry = 0;
        if (m_hik->DecodeAsync(frame, &retry, m_stop) < 0)
            return false;
        if (!retry)
            return true;
        std::unique_lock lock(m_doneLock);
        // The pause between tries ends early when the destructor sets the stop flag.
        m_stopChanged.wait_for(lock, kRetryPause, [this] { return m_stop.load(); });
    }
    return false;
}

CodecResult IH264Decoder::ClearBuffer()
{
    // Restarts the picture numbers; buffered data stays where it is.
    m_frameCounter = 0;
    return CODEC_OK;
}

CodecResult IH264Decoder::DirectInit()
{
    // Makes BeginDecode leave the picture target unset; Initialize switches back.
    m_direct = 1;
    return CODEC_OK;
}

int IH264Decoder::FrameCallbackThunk(const uint8_t* data, int32_t size, uint32_t time, IH264Decoder* session,
                                     bool isPicture, int32_t width, int32_t height)
{
    // The negative result makes the decoder forget this session as its target.
    if (!session || session->m_stop)
        return -1;
    // The caller's frame function may close the session: nothing of it is touched afterwards.
    session->DeliverFrame(data, size, time, isPicture, width, height);
    return 0;
}

// Converts a library picture to format 0 and hands it on. Pictures whose
// real size is not the session's size, or whose bytes fall short of it, are
// skipped: the caller reads the planes at the session's size.
void IH264Decoder::DeliverFrame(const uint8_t* data, int32_t size, uint32_t time, bool isPicture, int32_t width,
                                int32_t height)
{
    // Counts output of any sort from 1, including sound and skipped pictures, so the numbers the
    // caller sees can have gaps.
    const int32_t counter = ++m_frameCounter;
    // Unsigned, so a sum past 32 bits wraps around: base 1000 and time 40 give 1040.
    const uint32_t timestamp = m_timestampBase + time;
    DecodedFrameCallbackWithTime frame = nullptr;
    void* frameUser = nullptr;
    {
        // Copied out so that the caller's function runs without the lock.
        std::lock_guard lock(m_callbackLock);
        frame = m_frame;
        frameUser = m_frameUser;
    }
    if (!frame)
        return;
    if (!isPicture) {
        // Output that is no picture: its bytes and, in the second pointer, its length.
        YuvPlanes other { const_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(static_cast<intptr_t>(size)),
                          nullptr };
        // The -1 in place of a picture number tells the caller how to read the pointers.
        frame(&other, -1, frameUser, timestamp);
        return;
    }
    const int32_t w = m_width;
    const int32_t h = m_height;
    const auto bytes = static_cast<int32_t>(PictureBytes());
    if (size <= 0 || size < bytes || width != w || height != h)
        return;
    // Reused for each picture, so the planes handed out hold good only until the next one is
    // converted.
    m_convBuffer.resize(static_cast<size_t>(bytes));
    const VideoFrameDesc in { NORVATCODEC_FORMAT_YV12, w, h, bytes, const_cast<uint8_t*>(data) };
    VideoFrameDesc out { NORVATCODEC_FORMAT_YUV420, w, h, bytes, m_convBuffer.data() };
    if (CVideoProcessor::ProcessVideo(&in, &out, 0, 0, 0, 0, 0) != 0)
        return;
    uint8_t* picture = m_convBuffer.data();
    // At 704 × 576 luma is 405504 bytes, so the second pointer is at 506880 and the third at
    // 405504: the chroma plane stored last comes first.
    const size_t luma = size_t(w) * size_t(h);
    YuvPlanes planes { picture, picture + luma * 5 / 4, picture + luma };
    frame(&planes, counter, frameUser, timestamp);
}

CodecResult IH264Decoder::Decode(DecodeRequest* request)
{
    if (!request)
        return CODEC_FAILED;
    // Makes a destructor on another thread wait for this request; each return from here on goes
    // through `finish`.
    SetDone(false);
    const auto finish = [this](CodecResult result) {
        SetDone(true);
        return result;
    };
    const std::span<const uint8_t> data(static_cast<const uint8_t*>(request->data),
                                        request->data ? static_cast<size_t>(std::max(request->length, 0)) : 0);
    // An empty buffer marks the first request, which sets the stream up from its own data without
    // Initialize. If that fails the buffer stays empty, and the next request tries again.
    if (m_decodeBuffer.empty()) {
        {
            std::lock_guard lock(m_callbackLock);
            m_read = nullptr;
            m_frame = nullptr;
        }
        if (OpenStream(data, nullptr) != CODEC_OK)
            return finish(CODEC_FAILED);
        m_decodeBuffer.resize(PictureBytes());
    }
    // On entry outSize is the room in the caller's buffer, at least 608256 bytes. The test follows
    // the set-up, so a first chunk is used for that even when it fails here.
    if (data.empty() || request->outSize < kDirectPictureBytes || !request->outBuffer)
        return finish(CODEC_FAILED);
    HikHeldPicture picture;
    const int r = m_hik->DecodeSync(data, m_decodeBuffer, &picture);
    const auto bytes = static_cast<int32_t>(PictureBytes());
    // A result of 0 passes, so the picture held earlier is delivered again. Before the first
    // picture the length is 0 and the request fails.
    if (r < 0 || picture.length < bytes || picture.width != m_width || picture.height != m_height)
        return finish(CODEC_FAILED);
    request->outSize = kDirectPictureBytes;
    const VideoFrameDesc in { NORVATCODEC_FORMAT_YV12, m_width, m_height, bytes, m_decodeBuffer.data() };
    // The output size is fixed, so a 352 × 288 source is scaled up to 704 × 576.
    VideoFrameDesc out { NORVATCODEC_FORMAT_YUV420, kDirectWidth, kDirectHeight, kDirectPictureBytes,
                         request->outBuffer };
    return finish(CVideoProcessor::ProcessVideo(&in, &out, 0, 0, 0, 0, 0) == 0 ? CODEC_OK : CODEC_FAILED);
}
