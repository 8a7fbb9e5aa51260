/*
 * Runs a decode session around one CVideoDecoder, in either of two ways. Initialize probes the
 * first chunk for the source size, stores the callbacks and creates the decoder; BeginDecode then
 * reads chunks, strips their headers, decodes them and hands out planes until a read returns zero
 * or less. DirectInit creates the decoder without a source size, and Decode then serves one
 * request at a time. Once either has created the decoder, both refuse to run again. Delivered
 * works out the output size from the stored source size and downscale, so those must be set before
 * anything that depends on it.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/IppNorvatCodecImpl.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/ChunkHeaders.h"
#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/ProbeStreamSize.h"

namespace {

// Size assumed while no source size is known, as after DirectInit.
constexpr int32_t kDirectWidth = 704;
constexpr int32_t kDirectHeight = 576;
// From this delivered height up, a deinterlaced GUID makes Initialize pass 2 as the decoder's
// own-buffer argument: 576 lines give 2, 288 lines give 0.
constexpr int32_t kOwnPictureHeight = 480;
// The read buffer holds one byte per source pixel, and never less than this,
// so that frames of small pictures coded at high quality still fit.
constexpr size_t kMinimumReadBuffer = 64 * 1024;

void WriteFormat(VideoFormatInfo& format, int32_t width, int32_t height)
{
    format.width = static_cast<uint16_t>(width);
    format.height = static_cast<uint16_t>(height);
    format.chromaWidth = static_cast<uint16_t>(width / 2);
    format.chromaHeight = static_cast<uint16_t>(height / 2);
}

// Memory from calloc must go back through free; unique_ptr would call delete[] by default.
struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};
using ZeroedBytes = std::unique_ptr<uint8_t[], FreeBytes>;

// Widens both sides before multiplying, because two 16-bit sides can give a product beyond
// int32_t.
size_t Pixels(int32_t width, int32_t height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

} // namespace

IppNorvatCodecImpl::IppNorvatCodecImpl(int32_t kind, const NorvatCodecGuid& compression)
    : m_kind(kind), m_compression(compression)
{
}

IppNorvatCodecImpl::~IppNorvatCodecImpl()
{
    // Release has to come first, since the unique_ptr deletes the decoder right after this body.
    if (m_decoder) {
        m_decoder->Release();
    }
}

// Odd source sides are delivered one smaller: a 4:2:0 picture of w·h bytes
// with chroma planes of (w/2)·(h/2) needs even sides.
DeliveredSize IppNorvatCodecImpl::Delivered() const
{
    if (m_sourceWidth == 0 || m_sourceHeight == 0) {
        return {kDirectWidth, kDirectHeight, false};
    }
    return ComputeDeliveredSize(m_sourceWidth & ~1, m_sourceHeight & ~1, m_downscale);
}

// Lays the planes back to back without row padding. At 704x576 the second plane starts at byte
// 405504 and the third at 506880.
YuvPlanes IppNorvatCodecImpl::PlanesOver(uint8_t* picture) const
{
    const DeliveredSize size = Delivered();
    const size_t pixels = Pixels(size.width, size.height);
    return {picture, picture + pixels, picture + pixels * 5 / 4};
}

// Both callers refuse when m_decoder is set, so a session keeps the same decoder until it ends.
CodecResult IppNorvatCodecImpl::CreateDecoder(int32_t ownBuffer)
{
    m_decoder = std::make_unique<CVideoDecoder>(MapCompressionGuid(m_compression), ownBuffer);
    return CODEC_OK;
}

CodecResult IppNorvatCodecImpl::Initialize(const uint8_t* firstChunk, int32_t firstChunkLength, int32_t downscale,
                                           int32_t, VideoFormatInfo* format, ReadEncodedFrameCallback read,
                                           void* readUser, DecodedFrameCallback frame, void* frameUser)
{
    // A refused second call leaves the running session's size alone.
    if (m_decoder) {
        return CODEC_FAILED;
    }
    m_downscale = downscale;
    if (firstChunk == nullptr || firstChunkLength <= 0 || format == nullptr) {
        return CODEC_E_FAIL;
    }
    const size_t length = static_cast<size_t>(firstChunkLength);
    const size_t skipped = ChunkHeaderLength(firstChunk, length, m_kind);
    uint16_t width = 0;
    uint16_t height = 0;
    ProbeStreamSize(m_kind, firstChunk + skipped, static_cast<int32_t>(length - skipped), width, height);
    format->width = width;
    format->height = height;
    // No decoder exists yet at this point, so the caller may call Initialize again with a later
    // chunk.
    if (width == 0 || height == 0) {
        return CODEC_E_FAIL;
    }
    // Delivered reads these two members, so they are stored before it is called.
    m_sourceWidth = width;
    m_sourceHeight = height;
    const DeliveredSize delivered = Delivered();
    WriteFormat(*format, delivered.width, delivered.height);
    m_read = read;
    m_readUser = readUser;
    m_frame = frame;
    m_frameUser = frameUser;
    const bool deinterlaced = SameGuid(m_compression, kDeinterlacedMpeg4Guid) ||
                              SameGuid(m_compression, kDeinterlacedH264Guid);
    const int32_t ownBuffer = deinterlaced && delivered.height >= kOwnPictureHeight ? 2 : 0;
    const CodecResult created = CreateDecoder(ownBuffer);
    // Rows start out tightly packed, for example 704 and 352 bytes at a width of 704;
    // UsePitchedPictures may widen them later.
    m_lumaPitch = delivered.width;
    m_chromaPitch = delivered.width / 2;
    // The decoder is asked to write in the session's layout only when it has no own buffer and the
    // picture keeps its size. In the other cases m_pitchable stays false and the tight pitches
    // remain.
    if (created == CODEC_OK && ownBuffer == 0 && !delivered.downscaled) {
        m_decoder->PreferSessionLayout(delivered.width, delivered.height, m_lumaPitch, m_chromaPitch);
        // Stacked fields are interleaved in a picture of the session's own.
        m_pitchable = m_kind != NORVATCODEC_KIND_H263_FIELDS;
    }
    return created;
}

CodecResult IppNorvatCodecImpl::BeginDecode()
{
    // Initialize accepts a null read callback and DirectInit stores none, so the pass has to check
    // for it here.
    if (!m_decoder || m_read == nullptr) {
        return CODEC_FAILED;
    }
    // A 176x144 source has 25344 pixels and gets the 65536-byte minimum; 704x576 gets 405504
    // bytes.
    const size_t readSize = std::max(Pixels(m_sourceWidth, m_sourceHeight), kMinimumReadBuffer);
    const DeliveredSize size = Delivered();
    const size_t pictureSize = std::max(2 * Pixels(m_sourceWidth, m_sourceHeight),
                                        SessionPictureBytes(size.width, size.height, m_lumaPitch, m_chromaPitch));
    // Zeroed by calloc: large blocks come as zero pages from the system, so
    // a page is only touched once a frame or a copied picture reaches it.
    const ZeroedBytes readBuffer(static_cast<uint8_t*>(std::calloc(readSize, 1)));
    const ZeroedBytes picture(static_cast<uint8_t*>(std::calloc(pictureSize, 1)));
    if (!readBuffer || !picture) {
        return CODEC_FAILED;
    }
    // The read callback takes its limit as int32_t, so a larger buffer is announced as INT_MAX.
    const int32_t readLimit = static_cast<int32_t>(std::min<size_t>(readSize, INT_MAX));
    // The pitches are copied for the whole pass, so UsePitchedPictures must be called before it
    // starts.
    const SessionPicture own{size.width, size.height, m_lumaPitch, m_chromaPitch, picture.get(), pictureSize};
    int32_t info = 0;
    int32_t counter = 0;
    int32_t n = m_read(readBuffer.get(), readLimit, &info, m_readUser);
    while (n > 0) {
        // A callback that claims more than the buffer holds gets what is there.
        const size_t length = std::min(static_cast<size_t>(n), readSize);
        const size_t skipped = ChunkHeaderLength(readBuffer.get(), length, m_kind);
        YuvPlanes planes{};
        // The length test comes first so that the subtraction cannot wrap. A chunk that is all
        // header or fails to decode still reaches the frame callback, with empty planes, and the
        // pass goes on.
        if (length <= skipped ||
            DecodeSessionFrame(readBuffer.get() + skipped, length - skipped, own, planes) != CODEC_OK) {
            planes = {};
        }
        // The planes can point into `picture`, which later frames reuse and the return frees, so
        // the callback must copy what it wants to keep.
        if (m_frame != nullptr) {
            m_frame(&planes, counter, m_frameUser);
        }
        // Counts chunks read, not pictures decoded, so a failed chunk uses up a number too.
        ++counter;
        // The rest of the buffer is still zero from before.
        std::fill_n(readBuffer.get(), length, uint8_t{0});
        info = 0;
        n = m_read(readBuffer.get(), readLimit, &info, m_readUser);
    }
    return CODEC_OK;
}

// Needs no callbacks: the request brings both the encoded bytes and the output buffer. The bytes
// go to the decoder as they are, without the header skipping of BeginDecode. After DirectInit the
// frame is described as 704x576.
CodecResult IppNorvatCodecImpl::Decode(DecodeRequest* request)
{
    if (request == nullptr) {
        return CODEC_FAILED;
    }
    if (!m_decoder) {
        return CODEC_FAILED;
    }
    const DeliveredSize size = Delivered();
    const EncodedPacket packet{{0, 0, 0}, request->length, request->data};
    VideoFrameDesc frame{NORVATCODEC_FORMAT_YUV420, size.width, size.height, request->outSize, request->outBuffer};
    return m_decoder->Decode(&packet, &frame) == 0 ? CODEC_OK : CODEC_FAILED;
}

CodecResult IppNorvatCodecImpl::DecodeSessionFrame(const uint8_t* data, size_t length, const SessionPicture& own,
                                                   YuvPlanes& planes)
{
    const EncodedPacket packet{{0, 0, 0}, static_cast<int32_t>(std::min<size_t>(length, INT_MAX)), data};
    return m_decoder->DecodeForSession(&packet, own, planes) == 0 ? CODEC_OK : CODEC_FAILED;
}

// Rows a multiple of 128 bytes long (chroma rows half that) meet the row
// alignment libavcodec's decoders ask for (64 bytes at most), so the decoder
// writes each picture where the session hands it over and none is copied; a
// picture the decoder writes elsewhere is copied into that same layout.
CodecResult IppNorvatCodecImpl::UsePitchedPictures(int32_t* lumaPitch, int32_t* chromaPitch)
{
    constexpr int32_t kRowAlignment = 128;
    if (lumaPitch == nullptr || chromaPitch == nullptr || !m_decoder || m_read == nullptr) {
        return CODEC_FAILED;
    }
    // A session that is not pitchable still succeeds and reports the tight pitches from
    // Initialize, so callers must use the returned values.
    if (m_pitchable) {
        const DeliveredSize size = Delivered();
        // Rounds up to the next multiple of 128: 704 becomes 768 with chroma rows of 384, while
        // 640 stays 640.
        m_lumaPitch = (size.width + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
        m_chromaPitch = m_lumaPitch / 2;
        // Initialize announced the tight pitches, so the decoder must be told the new ones.
        m_decoder->PreferSessionLayout(size.width, size.height, m_lumaPitch, m_chromaPitch);
    }
    *lumaPitch = m_lumaPitch;
    *chromaPitch = m_chromaPitch;
    return CODEC_OK;
}

CodecResult IppNorvatCodecImpl::DirectInit()
{
    if (m_decoder) {
        return CODEC_FAILED;
    }
    m_downscale = 1;
    return CreateDecoder(0);
}

CodecResult IppNorvatCodecImpl::SetZoomParams(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Takes effect at the next GetUpdatedImage; the pass in BeginDecode does not read these
    // values.
    m_zoomLeft = left;
    m_zoomRight = right;
    m_zoomTop = top;
    m_zoomBottom = bottom;
    return CODEC_OK;
}

// Renders the decoder's last frame again with the current zoom values, for downscaled sessions
// only.
CodecResult IppNorvatCodecImpl::GetUpdatedImage(YuvPlanes* planes, int32_t, int32_t)
{
    const DeliveredSize size = Delivered();
    if (!size.downscaled || planes == nullptr) {
        return CODEC_FAILED;
    }
    // Allocated on first use and then reused, so planes returned by an earlier call show the newer
    // picture after the next one.
    if (m_update.empty()) {
        m_update.resize(Pixels(size.width, size.height) * 3 / 2);
    }
    if (!m_decoder) {
        return CODEC_FAILED;
    }
    VideoFrameDesc frame{NORVATCODEC_FORMAT_YUV420, size.width, size.height, static_cast<int32_t>(m_update.size()),
                         m_update.data()};
    if (m_decoder->GetLastFrame(&frame, m_zoomLeft, m_zoomRight, m_zoomTop, m_zoomBottom) != 0) {
        return CODEC_FAILED;
    }
    *planes = PlanesOver(m_update.data());
    return CODEC_OK;
}

CodecResult IppNorvatCodecImpl::GetZoomInfo(int32_t* sourceWidth, int32_t* sourceHeight, int32_t* outputWidth,
                                            int32_t* outputHeight)
{
    if (sourceWidth == nullptr || sourceHeight == nullptr || outputWidth == nullptr || outputHeight == nullptr) {
        return CODEC_FAILED;
    }
    // Having no decoder counts as success here, with all four sizes zero.
    if (!m_decoder) {
        *sourceWidth = *sourceHeight = *outputWidth = *outputHeight = 0;
        return CODEC_OK;
    }
    *sourceWidth = m_sourceWidth;
    *sourceHeight = m_sourceHeight;
    const DeliveredSize size = Delivered();
    // The output sides are written only for a downscaled session; otherwise the caller's values
    // stay as they were.
    if (size.downscaled) {
        *outputWidth = size.width;
        *outputHeight = size.height;
    }
    return CODEC_OK;
}
