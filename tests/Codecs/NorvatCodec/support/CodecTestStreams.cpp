/*
 * Builds the pictures and encoded frames that the codec tests feed in, and measures what comes
 * back. Pictures are packed planar 4:2:0 buffers computed from formulas, so a given size and index
 * yields the same input each time. Encoded frames come from the library's own encoder or, for
 * H.263 and G.723.1, from libavcodec through one shared loop. CopyPlanes brings decoded planes
 * into the packed layout, after which Psnr can compare them with the source.
 */
#include "CodecTestStreams.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace codec_test {

const NorvatCodecGuid kMpeg4Guid = {0x19278EB5, 0x7054, 0x4D32, {0xB9, 0x54, 0x0A, 0x36, 0x65, 0xEF, 0xFB, 0x16}};
const NorvatCodecGuid kDeinterlacedMpeg4Guid = {
    0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2}};
const NorvatCodecGuid kMjpegGuid = {0xC23601A2, 0x3C50, 0x4C15, {0xAB, 0x38, 0xAD, 0x55, 0xBB, 0xA6, 0xED, 0xFB}};
const NorvatCodecGuid kH263Guid = {0x1EE11992, 0x600A, 0x444A, {0x9A, 0x6C, 0x5B, 0x5F, 0x6B, 0xB2, 0x1C, 0x96}};
const NorvatCodecGuid kH263FieldsGuid = {0x43D8BA18, 0xE3E3, 0x4176, {0x8A, 0x75, 0xBA, 0xE7, 0xFD, 0x12, 0xFE, 0x7F}};
const NorvatCodecGuid kH264Guid = {0x23E36153, 0x7C33, 0x4B65, {0x99, 0x82, 0x37, 0xF0, 0xFA, 0x45, 0xAA, 0x51}};
const NorvatCodecGuid kCameraH264Guid = {0x50E5A76F, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4}};
const NorvatCodecGuid kPcmGuid = {0x0B2A4B02, 0x98AB, 0x4C8D, {0x97, 0x23, 0xC1, 0x12, 0xD6, 0x34, 0xC0, 0xA4}};
const NorvatCodecGuid kAdpcmGuid = {0x4096D92A, 0xF1B0, 0x4E1D, {0xAF, 0xC5, 0xA4, 0x9A, 0x19, 0x83, 0x73, 0x36}};
const NorvatCodecGuid kMuLawGuid = {0x9ABB63F8, 0x9524, 0x49EA, {0x9A, 0x4B, 0xDC, 0xF9, 0xA9, 0x97, 0x0B, 0x83}};
const NorvatCodecGuid kG7231Guid = {0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}};

// The descriptor points into `bytes` without copying, so it holds only while the picture lives and
// its vector isn't resized. `format` is just a label: asking for YV12 moves no data.
VideoFrameDesc Picture::Desc(uint32_t format)
{
    return {format, width, height, static_cast<int32_t>(bytes.size()), bytes.data()};
}

const uint8_t* Picture::Plane(int index) const
{
    // For 64 × 32 the planes start at 0, 2048 and 2560; an index other than 0 and 1 gives the
    // third plane.
    const size_t pixels = static_cast<size_t>(width) * height;
    return bytes.data() + (index == 0 ? 0 : (index == 1 ? pixels : pixels * 5 / 4));
}

Picture BlankPicture(int32_t width, int32_t height)
{
    return {width, height, Bytes(static_cast<size_t>(width) * height * 3 / 2, 0)};
}

Picture MakeTestPicture(int32_t width, int32_t height, int index)
{
    Picture picture = BlankPicture(width, height);
    uint8_t* y = picture.bytes.data();
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const double wave = std::sin((col + 2.0 * index) / 23.0) + std::cos((row + index) / 17.0);
            // The wave stays between -2 and 2, so luma lies between 28 and 248 and the cast can't
            // wrap. The index shifts the phase, which makes the picture move from frame to frame.
            y[row * width + col] = static_cast<uint8_t>(128 + 50 * wave + 20.0 * col / width);
        }
    }
    uint8_t* cb = y + static_cast<size_t>(width) * height;
    uint8_t* cr = cb + static_cast<size_t>(width / 2) * (height / 2);
    for (int row = 0; row < height / 2; ++row) {
        for (int col = 0; col < width / 2; ++col) {
            // Cb stays below 130 plus the index, so a sequence fits in a byte up to index 126; Cr
            // falls from 150 to just above 120.
            cb[row * (width / 2) + col] = static_cast<uint8_t>(100 + 60.0 * col / width + index);
            cr[row * (width / 2) + col] = static_cast<uint8_t>(150 - 60.0 * row / height);
        }
    }
    return picture;
}

std::vector<Picture> MakeSequence(int32_t width, int32_t height, int count)
{
    std::vector<Picture> pictures;
    for (int i = 0; i < count; ++i) {
        pictures.push_back(MakeTestPicture(width, height, i));
    }
    return pictures;
}

double Psnr(const Picture& a, const Picture& b)
{
    // Pictures of different sizes, or empty ones, count as no match at all.
    if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) {
        return 0.0;
    }
    double squared = 0.0;
    for (size_t i = 0; i < a.bytes.size(); ++i) {
        const double d = double(a.bytes[i]) - double(b.bytes[i]);
        squared += d * d;
    }
    const double mse = squared / a.bytes.size();
    // Identical pictures have an error of 0, which can't be divided by, so they get the fixed
    // value 99. A limit of 35 dB allows a mean squared error of about 20.6, or roughly 4.5 steps
    // per byte.
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

Picture CopyPlanes(const YuvPlanes& planes, int32_t width, int32_t height, int32_t lumaPitch, int32_t chromaPitch)
{
    Picture picture = BlankPicture(width, height);
    const auto copyRows = [](uint8_t* out, const uint8_t* plane, int32_t rowBytes, int32_t pitch, int32_t rows) {
        for (int32_t row = 0; row < rows; ++row) {
            std::memcpy(out + static_cast<size_t>(row) * rowBytes, plane + static_cast<size_t>(row) * pitch,
                        static_cast<size_t>(rowBytes));
        }
    };
    const size_t pixels = static_cast<size_t>(width) * height;
    const int32_t chromaRow = width / 2;
    // A pitch of 0 means rows without padding. Copying row by row drops any padding, as Psnr
    // compares packed bytes.
    copyRows(picture.bytes.data(), planes.first, width, lumaPitch > 0 ? lumaPitch : width, height);
    copyRows(picture.bytes.data() + pixels, planes.second, chromaRow, chromaPitch > 0 ? chromaPitch : chromaRow,
             height / 2);
    copyRows(picture.bytes.data() + pixels * 5 / 4, planes.third, chromaRow,
             chromaPitch > 0 ? chromaPitch : chromaRow, height / 2);
    return picture;
}

Picture Convert(const Picture& source, int32_t width, int32_t height, int32_t deinterlace)
{
    // Desc() isn't const and hands out a writable pointer, so the const source is copied first.
    Picture in = source;
    Picture out = BlankPicture(width, height);
    VideoFrameDesc inDesc = in.Desc();
    VideoFrameDesc outDesc = out.Desc();
    if (NorvatCodec_ProcessVideo(&inDesc, &outDesc, deinterlace, -1, -1, -1, -1) != 0) {
        throw std::runtime_error("conversion failed");
    }
    return out;
}

std::vector<Bytes> EncodeWithLibrary(int32_t codec, const std::vector<Picture>& pictures, int32_t keyFrameDistance,
                                     uint32_t quality)
{
    CVideoEncoder* encoder = NorvatCodec_VideoEncodeInit(codec, keyFrameDistance, quality, 0);
    std::vector<Bytes> frames;
    for (const Picture& picture : pictures) {
        Picture copy = picture;
        VideoFrameDesc in = copy.Desc();
        // Twice the raw size plus 4096, for example 13312 bytes for 64 × 48; the buffer is cut to
        // the reported length after encoding.
        Bytes buffer(copy.bytes.size() * 2 + 4096);
        EncodedOutput out{0, 0, 0, static_cast<int32_t>(buffer.size()), buffer.data()};
        if (NorvatCodec_VideoEncode(encoder, &in, &out) != 0) {
            // The encoder is a plain handle that no destructor closes, so it has to be closed
            // before throwing as well.
            NorvatCodec_VideoEncodeClose(encoder);
            throw std::runtime_error("encoding failed");
        }
        buffer.resize(static_cast<size_t>(out.length));
        frames.push_back(std::move(buffer));
    }
    NorvatCodec_VideoEncodeClose(encoder);
    return frames;
}

namespace {

// Opens `context`, encodes `count` frames that `fill` prepares, one packet
// each, and frees the context.
std::vector<Bytes> EncodeFrames(AVCodecContext* context, const AVCodec* codec, int count,
                                const std::function<void(AVFrame&, int)>& fill)
{
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        throw std::runtime_error("cannot open the encoder");
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) {
        fill(*frame, i);
        // One packet is expected at once for each frame. An encoder that holds frames back would
        // make avcodec_receive_packet return AVERROR(EAGAIN), which is negative and ends in the
        // exception.
        if (avcodec_send_frame(context, frame) < 0 || avcodec_receive_packet(context, packet) < 0) {
            throw std::runtime_error("encoding failed");
        }
        frames.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    // This clears only the local pointer; the caller's copy dangles from here on and mustn't be
    // used.
    avcodec_free_context(&context);
    return frames;
}

} // namespace

std::vector<Bytes> EncodeH263(const std::vector<Picture>& pictures)
{
    const int width = pictures.front().width;
    const int height = pictures.front().height;
    // The baseline encoder takes only fixed sizes, so 320 × 240, for example, goes to the H.263+
    // encoder.
    const bool standard = (width == 128 && height == 96) || (width == 176 && height == 144) ||
                          (width == 352 && height == 288) || (width == 704 && height == 576);
    const AVCodec* codec = avcodec_find_encoder(standard ? AV_CODEC_ID_H263 : AV_CODEC_ID_H263P);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 25};
    context->gop_size = 12;
    // Uses a constant quantiser of 3 in place of a bit rate; FF_QP2LAMBDA converts it to
    // libavcodec's lambda units, and each frame repeats the value below.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = 3 * FF_QP2LAMBDA;
    const int quality = context->global_quality;
    return EncodeFrames(context, codec, static_cast<int>(pictures.size()), [&](AVFrame& frame, int index) {
        frame.format = AV_PIX_FMT_YUV420P;
        frame.width = width;
        frame.height = height;
        for (int plane = 0; plane < 3; ++plane) {
            // The frame borrows the picture's memory and holds no buffer reference to it, so
            // av_frame_free leaves it alone. Rows are packed, hence line sizes equal to the plane
            // widths.
            frame.data[plane] = const_cast<uint8_t*>(pictures[index].Plane(plane));
            frame.linesize[plane] = plane == 0 ? width : width / 2;
        }
        frame.pts = index;
        frame.quality = quality;
    });
}

std::vector<Bytes> EncodeG7231Tone(int count)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_G723_1);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = 8000;
    context->bit_rate = 6300;
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&context->ch_layout, 1);
    // One frame is 240 samples, 30 ms at 8000 Hz, which at 6300 bit/s makes 189 bits, rounded up
    // to 24 bytes. The vector can be reused because each packet is fetched before the next fill.
    std::vector<int16_t> samples(240);
    return EncodeFrames(context, codec, count, [&](AVFrame& frame, int index) {
        for (int s = 0; s < 240; ++s) {
            // The phase counts on across frames, so the tone has no jump at their borders; 0.12
            // radians a sample is about 153 Hz.
            samples[s] = static_cast<int16_t>(8000 * std::sin((index * 240 + s) * 0.12));
        }
        frame.nb_samples = 240;
        frame.format = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&frame.ch_layout, 1);
        frame.data[0] = reinterpret_cast<uint8_t*>(samples.data());
        frame.linesize[0] = 480;
    });
}

Picture StackFields(const Picture& picture)
{
    Picture stacked = BlankPicture(picture.width, picture.height);
    const auto stackPlane = [](const uint8_t* in, uint8_t* out, int rowBytes, int rows) {
        for (int row = 0; row < rows; ++row) {
            // With 8 rows, row 6 goes to 3 and row 3 goes to 4 + 1 = 5.
            const int target = row % 2 == 0 ? row / 2 : rows / 2 + row / 2;
            std::memcpy(out + target * rowBytes, in + row * rowBytes, rowBytes);
        }
    };
    for (int plane = 0; plane < 3; ++plane) {
        const int rowBytes = plane == 0 ? picture.width : picture.width / 2;
        const int rows = plane == 0 ? picture.height : picture.height / 2;
        stackPlane(picture.Plane(plane), const_cast<uint8_t*>(stacked.Plane(plane)), rowBytes, rows);
    }
    return stacked;
}

} // namespace codec_test
