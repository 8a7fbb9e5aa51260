// The direct video decoder: decoding into caller frames, own-picture mode,
// the last picture whole and cropped, and argument checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "CodecTestStreams.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

// Three pictures are encoded by the library itself and decoded through its C interface, with
// quality judged by PSNR against the source, since lossy coding rules out exact comparison. The
// fixture makes the streams before each test and closes the decoder afterwards; each test opens
// its own in the mode it needs. Result codes separate bad arguments, 2, from work that failed, 1.
constexpr double kMinimumPsnr = 30.0;

// The packet points into frame without copying, so frame has to outlive it.
EncodedPacket PacketOf(const Bytes& frame)
{
    return {{0, 0, 0}, static_cast<int32_t>(frame.size()), frame.data()};
}

class DirectDecoder : public testing::Test {
protected:
    void SetUp() override
    {
        sources = MakeSequence(352, 288, 3);
        frames = EncodeWithLibrary(4, sources);
    }
    // Closing a null handle returns 2, so a test that never sets decoder fails here.
    void TearDown() override { EXPECT_EQ(NorvatCodec_VideoDecodeClose(decoder), 0); }

    std::vector<Picture> sources;
    std::vector<Bytes> frames;
    CVideoDecoder* decoder = nullptr;
};

TEST_F(DirectDecoder, DecodesIntoTheFrameSize)
{
    decoder = NorvatCodec_VideoDecodeInit(kH264Guid, 0);
    // The packets go through one decoder in stream order, because later pictures may be coded
    // against earlier ones. The 352x288 stream is scaled to the 176x144 the frame asks for.
    for (size_t i = 0; i < frames.size(); ++i) {
        Picture out = BlankPicture(176, 144);
        VideoFrameDesc desc = out.Desc();
        const EncodedPacket packet = PacketOf(frames[i]);
        ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 0);
        EXPECT_GT(Psnr(out, Convert(sources[i], 176, 144)), kMinimumPsnr);
    }
}

TEST_F(DirectDecoder, OwnPictureModeConvertsIntoTheFrameFormat)
{
    decoder = NorvatCodec_VideoDecodeInit(kH264Guid, 1);
    Bytes rgb(352 * 288 * 3);
    VideoFrameDesc desc{NORVATCODEC_FORMAT_RGB24, 352, 288, static_cast<int32_t>(rgb.size()), rgb.data()};
    const EncodedPacket packet = PacketOf(frames[0]);
    ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 0);
    Picture back = BlankPicture(352, 288);
    VideoFrameDesc backDesc = back.Desc();
    // The RGB result is turned back into a planar picture so that Psnr can compare it with the
    // source.
    ASSERT_EQ(NorvatCodec_ProcessVideo(&desc, &backDesc, 0, -1, -1, -1, -1), 0);
    EXPECT_GT(Psnr(back, Convert(sources[0], 352, 288, 2)), kMinimumPsnr);

    // 352 * 288 * 3 = 304128 bytes are needed, so 100 makes the conversion fail although the
    // packet itself is good.
    desc.bufferSize = 100; // the conversion's failure is reported
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 1);
}

TEST_F(DirectDecoder, ChecksPacketsAndFrames)
{
    decoder = NorvatCodec_VideoDecodeInit(kH264Guid, 0);
    Picture out = BlankPicture(352, 288);
    VideoFrameDesc desc = out.Desc();
    const EncodedPacket packet = PacketOf(frames[0]);
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, nullptr, &desc), 2);
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, nullptr), 2);
    VideoFrameDesc noBuffer{0, 352, 288, desc.bufferSize, nullptr};
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &noBuffer), 2);
    VideoFrameDesc zeroSize{0, 0, 288, desc.bufferSize, desc.buffer};
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &zeroSize), 2);

    VideoFrameDesc tooSmall = desc;
    // Room for the luma plane alone, 101376 bytes, where the whole 4:2:0 picture takes 152064.
    tooSmall.bufferSize = 352 * 288;
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &tooSmall), 1);
    EXPECT_EQ(out.bytes, BlankPicture(352, 288).bytes) << "the frame stays as it was";

    // A packet of no bytes counts as a failed decode, 1, and not as a bad argument, unlike a null
    // packet.
    const EncodedPacket empty{{0, 0, 0}, 0, frames[0].data()};
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &empty, &desc), 1);
    EXPECT_EQ(NorvatCodec_VideoDecode(nullptr, &packet, &desc), 2);
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(nullptr, &desc, 0, 0, 0, 0), 2);
    EXPECT_EQ(NorvatCodec_VideoDecodeClose(nullptr), 2);
}

TEST_F(DirectDecoder, AudioGuidIsRefusedOnEveryDecode)
{
    decoder = NorvatCodec_VideoDecodeInit(kAdpcmGuid, 0);
    // Opening succeeds even for a coding that is not video; the refusal shows up at decoding. The
    // second call checks that the first failure leaves nothing behind that would let a decode
    // through.
    ASSERT_NE(decoder, nullptr);
    Picture out = BlankPicture(352, 288);
    VideoFrameDesc desc = out.Desc();
    const EncodedPacket packet = PacketOf(frames[0]);
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 1);
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 1);
}

TEST_F(DirectDecoder, LastFrameWholeScaledOrCroppedAtFullResolution)
{
    decoder = NorvatCodec_VideoDecodeInit(kH264Guid, 0);
    Picture out = BlankPicture(352, 288);
    VideoFrameDesc desc = out.Desc();
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &desc, 0, 352, 0, 288), 1) << "nothing decoded yet";
    const EncodedPacket packet = PacketOf(frames[0]);
    ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 0);

    Picture half = BlankPicture(176, 144);
    VideoFrameDesc halfDesc = half.Desc();
    // A rectangle that encloses the whole picture, even beyond its edges, selects the whole
    // picture, which is scaled to the frame's size.
    ASSERT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &halfDesc, -5, 400, 0, 288), 0);
    EXPECT_GT(Psnr(half, Convert(sources[0], 176, 144)), kMinimumPsnr);

    // The rectangle 100..260 × 40..160 at full resolution, size unrelated to the frame's.
    Picture crop = BlankPicture(160, 120);
    // The 1 by 1 size is deliberately wrong: a crop comes out at the rectangle's size, 160x120,
    // and the buffer size is what gets checked, 160 * 120 * 3 / 2 = 28800 bytes.
    VideoFrameDesc cropDesc{0, 1, 1, static_cast<int32_t>(crop.bytes.size()), crop.bytes.data()};
    ASSERT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &cropDesc, 100, 260, 40, 160), 0);
    Picture expected = BlankPicture(160, 120);
    Picture source = sources[0];
    VideoFrameDesc in = source.Desc();
    VideoFrameDesc expectedDesc = expected.Desc();
    // The edges are ordered differently here: left, top, right, bottom, against left, right, top,
    // bottom for the last-frame call.
    ASSERT_EQ(NorvatCodec_ProcessVideo(&in, &expectedDesc, 0, 100, 40, 260, 160), 0);
    EXPECT_GT(Psnr(crop, expected), kMinimumPsnr);

    cropDesc.bufferSize -= 1;
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &cropDesc, 100, 260, 40, 160), 1) << "buffer too small";
    // Unlike -5..400 above, this rectangle starts inside the picture and runs past its right edge
    // at 352, so it is a crop that cannot be filled.
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &halfDesc, 100, 500, 40, 160), 1) << "outside";
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &halfDesc, 100, 100, 40, 160), 1) << "no width";
    // Twice the planar size is 176 * 144 * 3, enough for RGB, so the format is what causes the
    // refusal.
    VideoFrameDesc rgb{NORVATCODEC_FORMAT_RGB24, 176, 144, halfDesc.bufferSize * 2, half.bytes.data()};
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &rgb, 0, 352, 0, 288), 1) << "planar formats only";
    VideoFrameDesc smallWhole = halfDesc;
    smallWhole.bufferSize = 1000;
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &smallWhole, 0, 352, 0, 288), 1);
}

TEST_F(DirectDecoder, StartsAgainAfterAStreamThatBeganWithoutAPicture)
{
    decoder = NorvatCodec_VideoDecodeInit(kH264Guid, 0);
    Picture out = BlankPicture(352, 288);
    VideoFrameDesc desc = out.Desc();
    // The bytes hold no start code, so the decoder finds nothing to begin with. The good packet
    // afterwards has to work on the same handle.
    const Bytes garbage(300, 0x17);
    const EncodedPacket bad = PacketOf(garbage);
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &bad, &desc), 1);
    const EncodedPacket packet = PacketOf(frames[0]);
    ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &packet, &desc), 0);
    EXPECT_GT(Psnr(out, sources[0]), kMinimumPsnr);
}

// A first packet holding only the stream headers gives no picture, yet starts
// the decoder: the next packet, a key picture without headers, decodes.
TEST_F(DirectDecoder, HeadersAloneStartTheDecoderForTheNextPacket)
{
    decoder = NorvatCodec_VideoDecodeInit(kH264Guid, 0);
    const Bytes& key = frames[0];
    const Bytes idrStart = {0x00, 0x00, 0x01, 0x65};
    auto slice = std::search(key.begin(), key.end(), idrStart.begin(), idrStart.end());
    ASSERT_NE(slice, key.end());
    // With a four-byte start code the match begins at its second zero; stepping back gives the
    // first zero to the picture and leaves the headers clean.
    if (slice != key.begin() && *(slice - 1) == 0) {
        --slice;
    }
    const Bytes headers(key.begin(), slice);
    const Bytes picture(slice, key.end());
    Picture out = BlankPicture(352, 288);
    VideoFrameDesc desc = out.Desc();
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &desc, 0, 352, 0, 288), 1) << "nothing decoded yet";
    const EncodedPacket headerPacket = PacketOf(headers);
    EXPECT_EQ(NorvatCodec_VideoDecode(decoder, &headerPacket, &desc), 1) << "no picture in the headers";
    EXPECT_EQ(NorvatCodec_VideoDecodeGetLastFrame(decoder, &desc, 0, 352, 0, 288), 1) << "still no picture";
    const EncodedPacket picturePacket = PacketOf(picture);
    ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &picturePacket, &desc), 0);
    EXPECT_GT(Psnr(out, sources[0]), kMinimumPsnr);
    // This packet follows on from the key picture, so it shows that the decoder kept its state
    // from the split start.
    const EncodedPacket next = PacketOf(frames[1]);
    ASSERT_EQ(NorvatCodec_VideoDecode(decoder, &next, &desc), 0);
    EXPECT_GT(Psnr(out, sources[1]), kMinimumPsnr);
}

} // namespace
