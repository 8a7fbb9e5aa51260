// The video encoder: key frames with their headers, output capacity, JPEG,
// and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CodecTestStreams.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

// Test pictures are encoded through the C interface, and the packets are inspected as bytes and
// decoded again to measure their quality. The Encoder wrapper owns one handle per test stream,
// while the helpers find and count header marks in its output. Key frame tests run once for each
// codec in the parameter list; JPEG and refused input have tests of their own.
constexpr double kMinimumPsnr = 30.0;

struct Encoded {
    Bytes bytes;
    uint32_t frameType;
};

class Encoder {
public:
    Encoder(int32_t codec, int32_t keyFrameDistance) : m_encoder(NorvatCodec_VideoEncodeInit(codec, keyFrameDistance, 80, 0)) {}
    // Closing has to return 0, which a null handle would not, so this also checks that opening
    // worked.
    ~Encoder() { EXPECT_EQ(NorvatCodec_VideoEncodeClose(m_encoder), 0); }

    int32_t Encode(const Picture& picture, size_t capacity, Encoded& result)
    {
        Picture copy = picture;
        VideoFrameDesc in = copy.Desc();
        result.bytes.assign(capacity, 0);
        // The length field works both ways: it goes in as the buffer's capacity and comes back as
        // the number of bytes written.
        EncodedOutput out{0, 0, 0, static_cast<int32_t>(capacity), result.bytes.data()};
        const int32_t code = NorvatCodec_VideoEncode(m_encoder, &in, &out);
        // After a failure the result is empty, so leftover buffer contents cannot be mistaken for
        // a packet.
        result.bytes.resize(code == 0 ? static_cast<size_t>(out.length) : 0);
        result.frameType = out.frameType;
        return code;
    }
    CVideoEncoder* Get() { return m_encoder; }

private:
    CVideoEncoder* m_encoder;
};

size_t CountOf(const Bytes& data, const Bytes& pattern)
{
    size_t count = 0;
    // The search moves on by one byte after a match, so overlapping matches count too: 00 00
    // occurs twice in 00 00 00.
    for (auto it = data.begin(); (it = std::search(it, data.end(), pattern.begin(), pattern.end())) != data.end(); ++it) {
        ++count;
    }
    return count;
}

// Bytes before the first coded picture: an H.264 slice or an MPEG-4 VOP.
size_t HeaderLength(int32_t codec, const Bytes& frame)
{
    // Adding 5 to i instead of subtracting from the size avoids wrapping below zero for short
    // frames, and keeps i + 3 inside the data.
    for (size_t i = 0; i + 5 < frame.size(); ++i) {
        // The low five bits of the byte after the start code are the unit type: 0x65 gives 5, a
        // key slice, while 0x67 gives 7, a header, and is passed over.
        if (codec == 4 && frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 1 &&
            ((frame[i + 3] & 0x1F) == 5 || (frame[i + 3] & 0x1F) == 1)) {
            return i > 0 && frame[i - 1] == 0 ? i - 1 : i;
        }
        if (codec == 0 && frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 1 && frame[i + 3] == 0xB6) {
            return i;
        }
    }
    // No picture found gives 0, which makes the caller's check that the mark lies before the
    // picture fail.
    return 0;
}

struct KeyFrameCase {
    int32_t codec;
    NorvatCodecGuid guid;
    Bytes headerMark; // start of the sequence header, exactly once per key frame
};

// GoogleTest finds this by argument lookup and prints it in failure messages in place of the raw
// bytes of the struct.
void PrintTo(const KeyFrameCase& c, std::ostream* os)
{
    *os << "codec " << c.codec;
}

class KeyFrames : public testing::TestWithParam<KeyFrameCase> {};

TEST_P(KeyFrames, EveryKeyFrameCarriesTheHeadersOnceAndDecodesAlone)
{
    const KeyFrameCase& c = GetParam();
    const std::vector<Picture> sources = MakeSequence(352, 288, 7);
    Encoder encoder(c.codec, 3);
    for (size_t i = 0; i < sources.size(); ++i) {
        Encoded frame;
        ASSERT_EQ(encoder.Encode(sources[i], 400000, frame), 0);
        // With a distance of 3, the seven pictures have key frames at 0, 3 and 6, reported as type
        // 1; the others are type 2.
        const bool key = i % 3 == 0;
        EXPECT_EQ(frame.frameType, key ? 1u : 2u) << "frame " << i;
        EXPECT_EQ(CountOf(frame.bytes, c.headerMark), key ? 1u : 0u) << "frame " << i;
        if (!key) {
            continue;
        }
        const auto mark = std::search(frame.bytes.begin(), frame.bytes.end(), c.headerMark.begin(), c.headerMark.end());
        EXPECT_LT(static_cast<size_t>(mark - frame.bytes.begin()), HeaderLength(c.codec, frame.bytes))
            << "the headers come before the picture, frame " << i;
        // A new decoder for each key frame has seen no earlier packet, so it decodes only if the
        // frame brings its own headers.
        CVideoDecoder* decoder = NorvatCodec_VideoDecodeInit(c.guid, 0);
        Picture out = BlankPicture(352, 288);
        VideoFrameDesc desc = out.Desc();
        const EncodedPacket packet{{0, 0, 0}, static_cast<int32_t>(frame.bytes.size()), frame.bytes.data()};
        EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 0) << "frame " << i;
        EXPECT_GT(Psnr(out, sources[i]), kMinimumPsnr) << "frame " << i;
        NorvatCodec_VideoDecodeClose(decoder);
    }
}

// Without room for the headers the key frame goes out bare, and its length
// counts only the bytes written.
TEST_P(KeyFrames, LengthCountsTheHeadersOnlyWhereWritten)
{
    const KeyFrameCase& c = GetParam();
    const Picture picture = MakeTestPicture(352, 288, 0);
    Encoded roomy;
    Encoded tight;
    {
        // Both packets are the first of a new encoder with the same settings and picture, so they
        // can be compared byte for byte.
        Encoder encoder(c.codec, 3);
        ASSERT_EQ(encoder.Encode(picture, 400000, roomy), 0);
    }
    Encoder encoder(c.codec, 3);
    // One byte less than the full packet is too small for headers and picture together, but enough
    // for the picture.
    ASSERT_EQ(encoder.Encode(picture, roomy.bytes.size() - 1, tight), 0);
    ASSERT_LT(tight.bytes.size(), roomy.bytes.size());
    EXPECT_EQ(tight.frameType, 1u);
    // Comparing from the back shows that the bare packet is the tail of the roomy one; what lies
    // in front of that tail must then be the headers.
    EXPECT_TRUE(std::equal(tight.bytes.rbegin(), tight.bytes.rend(), roomy.bytes.rbegin())) << "the bare packet";
    const Bytes dropped(roomy.bytes.begin(), roomy.bytes.end() - static_cast<std::ptrdiff_t>(tight.bytes.size()));
    EXPECT_EQ(CountOf(dropped, c.headerMark), 1u);
    EXPECT_EQ(CountOf(tight.bytes, c.headerMark), 0u);
    Encoded none;
    EXPECT_EQ(encoder.Encode(picture, 10, none), 1) << "a packet larger than the output";
}

INSTANTIATE_TEST_SUITE_P(Codecs, KeyFrames,
                         testing::Values(KeyFrameCase{0, kMpeg4Guid, {0x00, 0x00, 0x01, 0x20}},
                                         KeyFrameCase{4, kH264Guid, {0x00, 0x00, 0x01, 0x67}}),
                         [](const testing::TestParamInfo<KeyFrameCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // and they must differ between cases.
                             return info.param.codec == 0 ? std::string("Mpeg4") : std::string("H264");
                         });

TEST(VideoEncoder, RefusesChangedSizesShortInputAndOtherCodecs)
{
    Encoder encoder(4, 12);
    Encoded frame;
    // The first picture fixes the stream's size, which the 176x144 one then violates.
    ASSERT_EQ(encoder.Encode(MakeTestPicture(352, 288, 0), 400000, frame), 0);
    EXPECT_EQ(encoder.Encode(MakeTestPicture(176, 144, 1), 400000, frame), 1) << "a changed picture size";

    Picture picture = MakeTestPicture(352, 288, 2);
    VideoFrameDesc shortInput = picture.Desc();
    shortInput.bufferSize = 352 * 288;
    Bytes buffer(400000);
    EncodedOutput out{0, 0, 0, static_cast<int32_t>(buffer.size()), buffer.data()};
    EXPECT_EQ(NorvatCodec_VideoEncode(encoder.Get(), &shortInput, &out), 1);
    EXPECT_EQ(NorvatCodec_VideoEncode(encoder.Get(), nullptr, &out), 2);
    VideoFrameDesc in = picture.Desc();
    EXPECT_EQ(NorvatCodec_VideoEncode(encoder.Get(), &in, nullptr), 2);
    EXPECT_EQ(NorvatCodec_VideoEncode(nullptr, &in, &out), 2);
    EXPECT_EQ(NorvatCodec_VideoEncodeClose(nullptr), 2);

    // Opening works for this codec too, as the destructor's check on closing requires; the refusal
    // comes with the first picture.
    Encoder h263(2, 12);
    EXPECT_EQ(h263.Encode(picture, 400000, frame), 1) << "codec 2 is not encoded";
}

TEST(VideoEncoder, JpegFromPlanarAndRgbPicturesDecodes)
{
    const Picture source = MakeTestPicture(352, 288, 0);
    Picture planar = source;
    Bytes rgb(352 * 288 * 3);
    VideoFrameDesc planarDesc = planar.Desc();
    VideoFrameDesc rgbDesc{NORVATCODEC_FORMAT_RGB24, 352, 288, static_cast<int32_t>(rgb.size()), rgb.data()};
    ASSERT_EQ(NorvatCodec_ProcessVideo(&planarDesc, &rgbDesc, 0, -1, -1, -1, -1), 0);
    CVideoEncoder* encoder = NorvatCodec_VideoEncodeInit(1, 0, 90, 0);
    for (VideoFrameDesc* in : {&planarDesc, &rgbDesc}) {
        // The filler is not zero, so a 0 just past the reported length proves that the encoder
        // cleared it.
        Bytes jpeg(200000, 0xEE);
        EncodedOutput out{0, 0, 0, static_cast<int32_t>(jpeg.size()), jpeg.data()};
        ASSERT_EQ(NorvatCodec_VideoEncode(encoder, in, &out), 0);
        ASSERT_GT(out.length, 100);
        EXPECT_EQ(jpeg[out.length], 0) << "the rest of the output is cleared";
        CVideoDecoder* decoder = NorvatCodec_VideoDecodeInit(kMjpegGuid, 0);
        Picture back = BlankPicture(352, 288);
        VideoFrameDesc backDesc = back.Desc();
        const EncodedPacket packet{{0, 0, 0}, out.length, jpeg.data()};
        ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &backDesc), 0);
        EXPECT_GT(Psnr(back, source), kMinimumPsnr);
        NorvatCodec_VideoDecodeClose(decoder);
    }
    Bytes small(500);
    EncodedOutput tooSmall{0, 0, 0, static_cast<int32_t>(small.size()), small.data()};
    EXPECT_EQ(NorvatCodec_VideoEncode(encoder, &rgbDesc, &tooSmall), 1) << "a JPEG beyond the output's capacity";
    VideoFrameDesc badFormat = planarDesc;
    // An unknown format counts as a bad argument, 2, while a JPEG too large for its output is a
    // failure, 1.
    badFormat.format = 7;
    EncodedOutput out{0, 0, 0, 100000, rgb.data()};
    EXPECT_EQ(NorvatCodec_VideoEncode(encoder, &badFormat, &out), 2);
    EXPECT_EQ(NorvatCodec_VideoEncodeClose(encoder), 0);
}

} // namespace
