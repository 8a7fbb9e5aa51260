/*
 * Feeds encoded packets to a KitVideoDecoder and brings its newest picture into 4:2:0 memory.
 * Decode and DecodeForSession both go through DecodePacket, which has Start create the kit decoder
 * on the first packet and feeds it directly from then on. Deliver then scales the picture out, by
 * way of m_picture in own-picture mode. GetLastFrame renders the last picture again without
 * decoding. Start fixes the mode and the size of m_picture, and both hold until Release.
 */
#include "Codecs/NorvatCodec/VideoDecoder/CVideoDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/ProbeStreamSize.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"
#include "Codecs/NorvatCodec/VideoDecoder/FrameView.h"
#include "Codecs/NorvatCodec/VideoProcessor/CVideoProcessor.h"
#include "Codecs/NorvatCodec/dllmain/CodecLog.h"

namespace {

constexpr const char* kSource = "VideoDecoder";
constexpr int32_t kOwnPictureHeight = 480;
constexpr int32_t kDeinterlaceBlend = 2;

// Checks the sides by the 4:2:0 rules whatever the frame's format says. The buffer's size is left
// to Holds.
bool UsableOutput(const VideoFrameDesc& frame)
{
    return frame.buffer != nullptr && UsablePictureSides(NORVATCODEC_FORMAT_YUV420, frame.width, frame.height);
}

bool Holds(const VideoFrameDesc& frame, size_t bytes)
{
    // The sign test must come first: -1 cast to size_t would pass as an enormous buffer.
    return frame.bufferSize >= 0 && static_cast<size_t>(frame.bufferSize) >= bytes;
}

// The picture size the decoder reports: that of its first picture, else what
// the headers decoded so far gave, and for H.264, whose sizes the decoder
// takes only from a picture's slices, the packet's sequence parameter set.
PictureSize ReportedSize(const KitVideoDecoder& decoder, int32_t type, const uint8_t* data, size_t length)
{
    if (const AVFrame* picture = decoder.Picture()) {
        return {picture->width, picture->height};
    }
    if (type == CODEC_INDEX_H264) {
        return ParseH264Size(data, length);
    }
    return {decoder.CodedWidth(), decoder.CodedHeight()};
}

// Copies `rows` rows of `rowBytes` bytes from a plane to the next free part
// of the output.
uint8_t* CopyPlaneRows(uint8_t* out, const uint8_t* plane, int pitch, int rowBytes, int rows)
{
    // Copying row by row drops the padding between rows. The returned pointer is where the next
    // plane starts.
    for (int row = 0; row < rows; ++row) {
        std::memcpy(out, plane + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(rowBytes));
        out += rowBytes;
    }
    return out;
}

PictureView ViewOfSessionPicture(const SessionPicture& picture)
{
    PictureView view;
    view.format = AV_PIX_FMT_YUV420P;
    view.width = picture.width;
    view.height = picture.height;
    // For 640 × 480 with pitches 704 and 352, luma takes 337920 bytes and each chroma plane 84480,
    // so Cb starts at 337920 and Cr at 422400.
    const size_t lumaBytes = static_cast<size_t>(picture.lumaPitch) * static_cast<size_t>(picture.height);
    const size_t chromaBytes = static_cast<size_t>(picture.chromaPitch) * static_cast<size_t>(picture.height / 2);
    view.data[0] = picture.buffer;
    view.data[1] = picture.buffer + lumaBytes;
    view.data[2] = picture.buffer + lumaBytes + chromaBytes;
    view.linesize[0] = picture.lumaPitch;
    view.linesize[1] = picture.chromaPitch;
    view.linesize[2] = picture.chromaPitch;
    return view;
}

} // namespace

size_t SessionPictureBytes(int32_t width, int32_t height, int32_t lumaPitch, int32_t chromaPitch)
{
    if (!UsablePictureSides(NORVATCODEC_FORMAT_YUV420, width, height) || lumaPitch < width ||
        chromaPitch < width / 2) {
        return 0;
    }
    const size_t rows = static_cast<size_t>(height);
    // Two chroma planes with half the rows each take as much as one with all rows: 704 * 480 + 352
    // * 480 = 506880 bytes.
    return static_cast<size_t>(lumaPitch) * rows + static_cast<size_t>(chromaPitch) * rows;
}

CVideoDecoder::CVideoDecoder(int32_t type, int32_t ownBuffer) : m_type(type), m_ownBuffer(ownBuffer) {}

CVideoDecoder::~CVideoDecoder() = default;

void CVideoDecoder::Release()
{
    // The session layout is left in place, so a decoder started later gets the same preference.
    m_decoder.reset();
    m_ownPictureMode = false;
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    m_picture = {};
    m_fieldWork = {};
}

int32_t CVideoDecoder::Decode(const EncodedPacket* packet, VideoFrameDesc* frame)
{
    const int32_t result = DecodePacket(packet, frame);
    // Dereferencing `frame` is fine here, as DecodePacket returns 2 for a null one.
    return result != 0 ? result : Deliver(*frame);
}

void CVideoDecoder::PreferSessionLayout(int32_t width, int32_t height, int32_t lumaPitch, int32_t chromaPitch)
{
    // Kept as well as passed on: before the first packet there is no kit decoder, and Start hands
    // it these values.
    m_sessionWidth = width;
    m_sessionHeight = height;
    m_sessionLumaPitch = lumaPitch;
    m_sessionChromaPitch = chromaPitch;
    if (m_decoder) {
        m_decoder->PreferSessionLayout(width, height, lumaPitch, chromaPitch);
    }
}

int32_t CVideoDecoder::DecodeForSession(const EncodedPacket* packet, const SessionPicture& own, YuvPlanes& planes)
{
    // Cleared first, so a failure leaves null planes and not those of an earlier picture.
    planes = {};
    const size_t bytes = SessionPictureBytes(own.width, own.height, own.lumaPitch, own.chromaPitch);
    // The upper limit keeps the cast to the frame's int32_t size from overflowing.
    if (bytes == 0 || own.size < bytes || own.size > static_cast<size_t>(INT32_MAX)) {
        return 2;
    }
    VideoFrameDesc frame{NORVATCODEC_FORMAT_YUV420, own.width, own.height, static_cast<int32_t>(own.size), own.buffer};
    const int32_t result = DecodePacket(packet, &frame);
    if (result != 0) {
        return result;
    }
    const AVFrame& decoded = *m_decoder->Picture();
    // The size is compared too, because the caller gets bare pointers and reads them at the
    // session's size. Own-picture mode is left out, since handing over the decoder's planes would
    // bypass the steps Deliver adds for it.
    if (!m_ownPictureMode && m_decoder->PictureInSessionLayout() && decoded.width == own.width &&
        decoded.height == own.height) {
        planes = {decoded.data[0], decoded.data[1], decoded.data[2]};
        return 0;
    }
    const PictureView out = ViewOfSessionPicture(own);
    // Deliver describes its output without a pitch, so it can serve only packed rows: a width of
    // 640 needs pitches of 640 and 320.
    const bool tight = own.lumaPitch == own.width && own.chromaPitch == own.width / 2;
    // Starts as a failure because own-picture mode with padded rows takes neither branch below.
    int32_t delivered = 1;
    if (tight) {
        delivered = Deliver(frame);
    } else if (!m_ownPictureMode) {
        delivered = m_scaler.Scale(ViewOfDecodedFrame(decoded), out, SWS_BICUBIC) == 0 ? 0 : 1;
    }
    if (delivered == 0) {
        planes = {out.data[0], out.data[1], out.data[2]};
    }
    return delivered;
}

// Decodes the packet; 0 when a picture is there to deliver.
int32_t CVideoDecoder::DecodePacket(const EncodedPacket* packet, VideoFrameDesc* frame)
{
    if (packet == nullptr || frame == nullptr || packet->data == nullptr || !UsableOutput(*frame)) {
        return 2;
    }
    if (packet->length <= 0) {
        return 1;
    }
    const auto* data = static_cast<const uint8_t*>(packet->data);
    const size_t length = static_cast<size_t>(packet->length);
    int error = 0;
    if (!m_decoder) {
        // Start has already decoded this packet, so it must not go to Decode a second time. If the
        // headers gave a size but decoding reported an error, this call returns 1 and the decoder
        // stays for the next packet.
        if (!Start(data, length, error)) {
            return 1;
        }
    } else {
        error = m_decoder->Decode(data, length);
    }
    if (error != 0) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, "CVideoDecoder::Decode", L"CVideoDecoder::Decode - GetFrame returned error %d",
                    error);
        return 1;
    }
    return 0;
}

// Opens the kit decoder on the stream's first packet and decodes it
// (`decodeError`). The decoder is kept once the picture size is known, from
// the first picture or, before one comes out, from the headers the packet
// carried; the size fixes own-picture mode and its picture.
bool CVideoDecoder::Start(const uint8_t* data, size_t length, int& decodeError)
{
    constexpr const char* kFunction = "CVideoDecoder::Decode";
    if (m_type < CODEC_INDEX_MPEG4 || m_type > CODEC_INDEX_H264) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction, L"CVideoDecoder::Decode - Unsupported codec type %d", m_type);
        return false;
    }
    // Held locally until the size is known. An early return destroys it, and the next packet
    // begins again with a new one.
    auto decoder = std::make_unique<KitVideoDecoder>();
    const int error = decoder->Open(m_type);
    if (error != 0) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction, L"CVideoDecoder::Decode - Init returned error %d", error);
        return false;
    }
    // Has to precede the first Decode, or the first picture could not follow the session's layout.
    decoder->PreferSessionLayout(m_sessionWidth, m_sessionHeight, m_sessionLumaPitch, m_sessionChromaPitch);
    // An error does not end the start here, since the headers may still have given the size.
    decodeError = decoder->Decode(data, length);
    const PictureSize size = ReportedSize(*decoder, m_type, data, length);
    // Clearing the low bit makes both sides even, as halved chroma needs: 853 becomes 852, and 1
    // becomes 0 and is refused below.
    const int32_t width = size.width & ~1;
    const int32_t height = size.height & ~1;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction,
                    L"CVideoDecoder::Decode - Init failed, unable to retrieve image dimensions");
        return false;
    }
    // A field stream of height 576 uses own-picture mode, one of height 288 does so only when
    // m_ownBuffer is set.
    m_ownPictureMode = (m_type == CODEC_INDEX_H263_FIELDS && height >= kOwnPictureHeight) || m_ownBuffer != 0;
    if (m_ownPictureMode) {
        m_pictureWidth = width;
        m_pictureHeight = height;
        // Allocated once per start. If later pictures differ in size, Deliver scales them to this
        // one.
        m_picture.assign(PictureBytes(NORVATCODEC_FORMAT_YUV420, width, height), 0);
    }
    m_decoder = std::move(decoder);
    return true;
}

// Renders the decoder's newest picture into the caller's frame.
int32_t CVideoDecoder::Deliver(VideoFrameDesc& frame)
{
    // Needs a decoder with a picture, so call it only after DecodePacket has returned 0.
    const PictureView decoded = ViewOfDecodedFrame(*m_decoder->Picture());
    if (!m_ownPictureMode) {
        if (!Holds(frame, PictureBytes(NORVATCODEC_FORMAT_YUV420, frame.width, frame.height))) {
            return 1;
        }
        const PictureView out = ViewOfPicture(NORVATCODEC_FORMAT_YUV420, frame.width, frame.height, frame.buffer);
        return m_scaler.Scale(decoded, out, SWS_BICUBIC) == 0 ? 0 : 1;
    }
    const PictureView own = ViewOfPicture(NORVATCODEC_FORMAT_YUV420, m_pictureWidth, m_pictureHeight, m_picture.data());
    // The result stays in m_picture after the call, where LastPicture finds it for GetLastFrame.
    if (m_scaler.Scale(decoded, own, SWS_BICUBIC) != 0) {
        return 1;
    }
    // Interleaving works in place, so it must follow the scaling, which refills m_picture with
    // separate fields each time. Run twice on one picture, it would scramble the lines.
    if (m_type == CODEC_INDEX_H263_FIELDS) {
        InterleaveFields(m_picture.data(), m_pictureWidth, m_pictureHeight);
    }
    const VideoFrameDesc source{NORVATCODEC_FORMAT_YUV420, m_pictureWidth, m_pictureHeight,
                                static_cast<int32_t>(m_picture.size()), m_picture.data()};
    return CVideoProcessor::ProcessVideo(&source, &frame, kDeinterlaceBlend, 0, 0, 0, 0) == 0 ? 0 : 1;
}

void CVideoDecoder::InterleaveFields(uint8_t* picture, int32_t width, int32_t height)
{
    const auto interleave = [this](uint8_t* plane, size_t rowBytes, size_t rows) {
        const size_t half = rows / 2;
        // Only ever grows, so the smaller chroma planes reuse the room made for luma.
        m_fieldWork.resize(std::max(m_fieldWork.size(), half * rowBytes));
        std::memcpy(m_fieldWork.data(), plane, half * rowBytes);
        for (size_t i = 0; i < half; ++i) {
            // Rows A0 A1 B0 B1 become A0 B0 A1 B1. The first field is saved because its rows get
            // overwritten. The second needs no copy: row 2i + 1 never passes the source row half +
            // i, so no unread row is lost. On the last pass both are the same row, hence memmove.
            // With an odd number of rows the last one stays put.
            std::memcpy(plane + 2 * i * rowBytes, m_fieldWork.data() + i * rowBytes, rowBytes);
            std::memmove(plane + (2 * i + 1) * rowBytes, plane + (half + i) * rowBytes, rowBytes);
        }
    };
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    interleave(picture, w, h);
    interleave(picture + w * h, w / 2, h / 2);
    // Cr follows luma and a quarter-size Cb: for 640 × 480, Cb is at 307200 and Cr at 384000.
    interleave(picture + w * h * 5 / 4, w / 2, h / 2);
}

// Needs a started decoder, and outside own-picture mode also a picture, which GetLastFrame checks
// first. The view points into existing memory and is good only until that memory is refilled or
// freed.
PictureView CVideoDecoder::LastPicture() const
{
    if (m_ownPictureMode) {
        return ViewOfPicture(NORVATCODEC_FORMAT_YUV420, m_pictureWidth, m_pictureHeight,
                             const_cast<uint8_t*>(m_picture.data()));
    }
    return ViewOfDecodedFrame(*m_decoder->Picture());
}

int32_t CVideoDecoder::GetLastFrame(VideoFrameDesc* frame, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    constexpr const char* kFunction = "CVideoDecoder::GetLastFrame";
    if (frame == nullptr) {
        return 2;
    }
    // Tested before the buffer, so an unsupported format gives 1 even when the buffer is null.
    if (frame->format != NORVATCODEC_FORMAT_YUV420 && frame->format != NORVATCODEC_FORMAT_YV12) {
        return 1;
    }
    if (frame->buffer == nullptr) {
        return 2;
    }
    if (!m_decoder || m_decoder->Picture() == nullptr) {
        return 1;
    }
    const PictureView last = LastPicture();
    // A right or bottom of 0 does not count as covering the picture. A rectangle of all zeros
    // therefore goes to CopyCrop and yields the full picture at its own resolution, not scaled to
    // the frame.
    const bool whole = left <= 0 && right >= last.width && top <= 0 && bottom >= last.height;
    if (!whole) {
        return CopyCrop(last, *frame, left, right, top, bottom);
    }
    if (!UsableOutput(*frame)) {
        return 2;
    }
    if (!Holds(*frame, PictureBytes(frame->format, frame->width, frame->height))) {
        return 1;
    }
    const PictureView out = ViewOfPicture(frame->format, frame->width, frame->height, frame->buffer);
    const int error = m_scaler.Scale(last, out, SWS_BICUBIC);
    if (error != 0) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction, L"CVideoDecoder::GetLastFrame - PreviewLastFrame returned error %d",
                    error);
        return 1;
    }
    return 0;
}

// Writes the rectangle of the last picture at full resolution, its planes one
// after the other in the frame's plane order.
int32_t CVideoDecoder::CopyCrop(const PictureView& last, VideoFrameDesc& frame, int32_t left, int32_t right,
                                int32_t top, int32_t bottom)
{
    constexpr const char* kFunction = "CVideoDecoder::GetLastFrame";
    // Sized for one 4:2:0 format and viewed as the other if need be: both hold the same three
    // planes and differ in chroma order.
    std::vector<uint8_t> whole(PictureBytes(NORVATCODEC_FORMAT_YUV420, last.width, last.height));
    const PictureView picture = ViewOfPicture(frame.format, last.width, last.height, whole.data());
    int error = m_scaler.Scale(last, picture, SWS_BICUBIC);
    if (error != 0) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction, L"CVideoDecoder::GetLastFrame - PreviewLastFrame returned error %d",
                    error);
        return 1;
    }
    // Replaced before the range check, which would otherwise refuse 0 as an empty rectangle.
    right = right == 0 ? last.width : right;
    bottom = bottom == 0 ? last.height : bottom;
    if (left < 0 || top < 0 || right > last.width || bottom > last.height || left >= right || top >= bottom) {
        error = AVERROR(EINVAL);
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction, L"CVideoDecoder::GetLastFrame - Crop returned error %d", error);
        return 1;
    }
    const int cropWidth = right - left;
    const int cropHeight = bottom - top;
    // A 320 × 240 rectangle needs 115200 bytes. With odd sides the chroma halves round down, so
    // less is written than this: 3 × 3 asks for 13 bytes and fills 11.
    const size_t needed = static_cast<size_t>(cropWidth) * static_cast<size_t>(cropHeight) * 3 / 2;
    if (!Holds(frame, needed)) {
        CODEC_LOG_W(NORVATLOG_INFO, kSource, kFunction, L"CVideoDecoder::GetLastFrame - output buffer too small: %d < %d",
                    frame.bufferSize, static_cast<int>(needed));
        return 1;
    }
    // The frame's plane order: Cb then Cr for format 0, Cr then Cb for 1.
    const bool crFirst = frame.format == NORVATCODEC_FORMAT_YV12;
    const int firstChroma = crFirst ? 2 : 1;
    auto* out = static_cast<uint8_t*>(frame.buffer);
    out = CopyPlaneRows(out, picture.data[0] + static_cast<ptrdiff_t>(top) * picture.linesize[0] + left,
                        picture.linesize[0], cropWidth, cropHeight);
    // 3 - firstChroma is the other chroma plane: 2 for 1, and 1 for 2.
    for (int plane : {firstChroma, 3 - firstChroma}) {
        out = CopyPlaneRows(out,
                            picture.data[plane] + static_cast<ptrdiff_t>(top / 2) * picture.linesize[plane] + left / 2,
                            picture.linesize[plane], cropWidth / 2, cropHeight / 2);
    }
    return 0;
}
