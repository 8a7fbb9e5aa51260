// Decode sessions of kinds 0 to 4 over streams encoded at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CodecTestStreams.h"
#include "SessionRunner.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

constexpr int kFrames = 5;
// The coders lose detail, so pictures are compared by distance and not byte for byte. With a peak
// of 255, 30 dB is a root mean square error of about 8 levels.
constexpr double kMinimumPsnr = 30.0;

enum class Coder { Mpeg4, Jpeg, H264, H263 };

std::vector<Bytes> Encode(Coder coder, const std::vector<Picture>& pictures, int32_t keyFrameDistance = 12)
{
    switch (coder) {
    case Coder::Mpeg4: return EncodeWithLibrary(0, pictures, keyFrameDistance);
    case Coder::Jpeg: return EncodeWithLibrary(1, pictures);
    case Coder::H264: return EncodeWithLibrary(4, pictures, keyFrameDistance);
    default: return EncodeH263(pictures);
    }
}

struct SessionCase {
    std::string name;
    NorvatCodecGuid guid;
    Coder coder;
    int32_t width, height;
    // A request only: Mpeg4D1NotDownscaled sets it and still gets 720 × 576.
    int32_t downscale;
    int32_t deliveredWidth, deliveredHeight;
    bool stackedFields;  // the coded pictures hold two stacked fields
    bool deinterlaced;   // the session delivers blended fields
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeSession : public testing::TestWithParam<SessionCase> {};

// Every delivered picture matches its source frame as the session should
// render it, and the format record gives the delivered size.
TEST_P(DecodeSession, DeliversEveryFrameCloseToItsSource)
{
    const SessionCase& c = GetParam();
    const std::vector<Picture> sources = MakeSequence(c.width, c.height, kFrames);
    // Only what goes to the coder is stacked. The expected pictures are still made from the
    // sources, so the session has to undo the stacking to pass.
    std::vector<Picture> coded = sources;
    if (c.stackedFields) {
        for (Picture& picture : coded) {
            picture = StackFields(picture);
        }
    }
    SessionRunner runner;
    runner.frames = Encode(c.coder, coded);
    VideoFormatInfo format;
    ASSERT_EQ(runner.Run(c.guid, c.downscale, format), 0);
    EXPECT_EQ(format.width, c.deliveredWidth);
    EXPECT_EQ(format.height, c.deliveredHeight);
    EXPECT_EQ(format.chromaWidth, c.deliveredWidth / 2);
    EXPECT_EQ(format.chromaHeight, c.deliveredHeight / 2);
    EXPECT_EQ(format.rest[0], 0xAB) << "the rest of the record stays as it was";
    // Fatal, because the loop below indexes the pictures and their numbers up to kFrames.
    ASSERT_EQ(runner.pictures.size(), size_t{kFrames});
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(runner.frameNumbers[i], i);
        // Mode 2 blends the fields as the session should, mode 0 does not; the size is changed in
        // the same call.
        const Picture expected = Convert(sources[i], c.deliveredWidth, c.deliveredHeight, c.deinterlaced ? 2 : 0);
        EXPECT_GT(Psnr(runner.pictures[i], expected), kMinimumPsnr) << "frame " << i;
    }
}

std::string CaseName(const testing::TestParamInfo<SessionCase>& info)
{
    return info.param.name;
}

// In the H.264 cases that shrink, width and height are limited each on its own, so the aspect
// ratio is not kept: 1280 × 720 becomes 704 × 576, and 800 × 480 becomes 704 × 480. The two
// deinterlacing kinds are run on both sides of a height limit, with 480 lines blended and 240 or
// 288 lines left as coded.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, DecodeSession,
    testing::Values(
        SessionCase{"Mpeg4Cif", kMpeg4Guid, Coder::Mpeg4, 352, 288, 1, 352, 288, false, false},
        SessionCase{"Mpeg4D1NotDownscaled", kMpeg4Guid, Coder::Mpeg4, 720, 576, 1, 720, 576, false, false},
        SessionCase{"MjpegCif", kMjpegGuid, Coder::Jpeg, 352, 288, 1, 352, 288, false, false},
        SessionCase{"MjpegVga", kMjpegGuid, Coder::Jpeg, 640, 480, 0, 640, 480, false, false},
        SessionCase{"H263Cif", kH263Guid, Coder::H263, 352, 288, 1, 352, 288, false, false},
        SessionCase{"H263Qcif", kH263Guid, Coder::H263, 176, 144, 1, 176, 144, false, false},
        SessionCase{"H264Cif", kH264Guid, Coder::H264, 352, 288, 1, 352, 288, false, false},
        SessionCase{"H264HdDownscaled", kH264Guid, Coder::H264, 1280, 720, 1, 704, 576, false, false},
        SessionCase{"H264HdFullSize", kH264Guid, Coder::H264, 1280, 720, 0, 1280, 720, false, false},
        SessionCase{"H264WideDownscaled", kH264Guid, Coder::H264, 800, 480, 1, 704, 480, false, false},
        // Two stacked fields at 480 lines are interleaved, then blended.
        SessionCase{"H263Fields480", kH263FieldsGuid, Coder::H263, 704, 480, 1, 704, 480, true, true},
        // Below 480 lines the stacked picture is delivered as coded.
        SessionCase{"H263FieldsCif", kH263FieldsGuid, Coder::H263, 352, 288, 1, 352, 288, false, false},
        SessionCase{"DeinterlacedMpeg4At480", kDeinterlacedMpeg4Guid, Coder::Mpeg4, 704, 480, 1, 704, 480, false,
                    true},
        SessionCase{"DeinterlacedMpeg4At240", kDeinterlacedMpeg4Guid, Coder::Mpeg4, 352, 240, 1, 352, 240, false,
                    false}),
    CaseName);

// Frames with the recorder's 16-byte blocks in front decode as the bare ones.
TEST(DecodeSessionChunks, StripsRecorderBlocksInFrontOfFrames)
{
    const std::vector<Picture> sources = MakeSequence(352, 288, 3);
    const Bytes frameHeader = {0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F, 1, 2, 3, 4, 5, 6, 7, 8};
    // The block starts with the two bytes that also start a JPEG picture, so the first such pair
    // is not the real start of the frame.
    Bytes jpegMarkerBlock(16, 0x11);
    jpegMarkerBlock[0] = 0xFF;
    jpegMarkerBlock[1] = 0xD8;
    const Bytes sequenceHeader = {0x00, 0x00, 0x01, 0xB3, 0x16, 0x01, 0x20, 0x85,
                                  0x01, 0x00, 0x20, 0xA4, 0x00, 0x00, 0x00, 0x00};
    const struct {
        NorvatCodecGuid guid;
        Coder coder;
        std::vector<Bytes> prefixes;
    } cases[] = {
        {kH264Guid, Coder::H264, {frameHeader}},
        {kMpeg4Guid, Coder::Mpeg4, {frameHeader, frameHeader}},  // a doubled header, then the header
        {kMjpegGuid, Coder::Jpeg, {jpegMarkerBlock}},
        {kMjpegGuid, Coder::Jpeg, {jpegMarkerBlock, jpegMarkerBlock}},
        {kH263Guid, Coder::H263, {sequenceHeader}},
        {kH263FieldsGuid, Coder::H263, {frameHeader, sequenceHeader}},
    };
    for (const auto& c : cases) {
        // A new runner for each case, so the read position, the pictures and the numbers start
        // from nothing.
        SessionRunner runner;
        for (const Bytes& frame : Encode(c.coder, sources)) {
            Bytes wrapped;
            // Every frame gets the blocks, not only the first, so stripping once at the start of
            // the stream would not be enough.
            for (const Bytes& prefix : c.prefixes) {
                wrapped.insert(wrapped.end(), prefix.begin(), prefix.end());
            }
            wrapped.insert(wrapped.end(), frame.begin(), frame.end());
            runner.frames.push_back(wrapped);
        }
        VideoFormatInfo format;
        ASSERT_EQ(runner.Run(c.guid, 1, format), 0);
        EXPECT_EQ(format.width, 352);
        ASSERT_EQ(runner.pictures.size(), sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            EXPECT_GT(Psnr(runner.pictures[i], sources[i]), kMinimumPsnr);
        }
    }
}

// A frame the decoder rejects gives one call without planes; the pass goes on
// with the next frame and the next number.
TEST(DecodeSessionFaults, CorruptAndFragmentedFramesDoNotStopThePass)
{
    const std::vector<Picture> sources = MakeSequence(352, 288, 6);
    SessionRunner runner;
    // With a distance of 1 no picture depends on another, so the damage to frames 2 and 4 cannot
    // reach frames 3 and 5.
    runner.frames = Encode(Coder::H264, sources, 1); // every frame a key frame
    runner.frames[2] = Bytes(400, 0xFF);
    const Bytes whole = runner.frames[4];
    runner.frames[4] = Bytes(whole.begin(), whole.begin() + whole.size() / 3); // a cut frame
    VideoFormatInfo format;
    ASSERT_EQ(runner.Run(kH264Guid, 1, format), 0);
    ASSERT_EQ(runner.frameNumbers, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(runner.pictures[2].bytes.empty()) << "a rejected frame has no planes";
    // Picture 4 is left out: a third of a frame may still decode to something, so only its call
    // and number are required.
    for (int i : {0, 1, 3, 5}) {
        EXPECT_GT(Psnr(runner.pictures[i], sources[i]), kMinimumPsnr) << "frame " << i;
    }
}

TEST(DecodeSessionFaults, FirstFrameWithoutSizeFailsInitialize)
{
    SessionRunner runner;
    // Zero bytes hold no header for any of the four formats, so no picture size can be found.
    runner.frames = {Bytes(100, 0x00)};
    VideoFormatInfo format;
    for (const NorvatCodecGuid& guid : {kMpeg4Guid, kMjpegGuid, kH263Guid, kH264Guid}) {
        EXPECT_EQ(runner.Run(guid, 1, format), 1);
    }
    NorvatCodecWrapper* h = NorvatCodecWrapper_Create(kH264Guid);
    EXPECT_EQ(NorvatCodecWrapper_Initialize(h, nullptr, 10, 1, 0, &format, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(h), 1) << "no decoder after a failed Initialize";
    // A failed Initialize leaves a handle that still has to be closed, and Close returns 0 for it.
    EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
}

// Owns one initialised session for the tests below.
class OpenSession : public testing::Test {
protected:
    // Encodes three pictures, then initialises the session with the first frame. Both callbacks
    // get the runner, which still holds the whole stream, first frame included, for the pass that
    // BeginDecode runs.
    void Open(const NorvatCodecGuid& guid, Coder coder, int32_t width, int32_t height, int32_t downscale)
    {
        sources = MakeSequence(width, height, 3);
        runner.frames = Encode(coder, sources);
        handle = NorvatCodecWrapper_Create(guid);
        ASSERT_EQ(NorvatCodecWrapper_Initialize(handle, runner.frames[0].data(),
                                                static_cast<int32_t>(runner.frames[0].size()), downscale, 0, &format,
                                                &SessionRunner::Read, &runner, &SessionRunner::Deliver, &runner),
                  0);
        // The delivered size is known only after Initialize and has to be set before a test calls
        // BeginDecode, since that is when pictures arrive.
        runner.deliveredWidth = format.width;
        runner.deliveredHeight = format.height;
    }

    // Runs after a failed assertion too, and closes the session while the runner its callbacks
    // point to still exists.
    void TearDown() override { EXPECT_EQ(NorvatCodecWrapper_Close(handle), 0); }

    std::vector<Picture> sources;
    SessionRunner runner;
    VideoFormatInfo format{};
    NorvatCodecWrapper* handle = nullptr;
};

TEST_F(OpenSession, DownscaledSessionReportsSizesAndRereadsTheLastPicture)
{
    Open(kH264Guid, Coder::H264, 1280, 720, 1);
    // Asks for no downscale and passes no callbacks. Had it taken effect, the zoom sizes below
    // would change and the pass would have nothing to read.
    VideoFormatInfo again{};
    EXPECT_EQ(NorvatCodecWrapper_Initialize(handle, runner.frames[0].data(),
                                            static_cast<int32_t>(runner.frames[0].size()), 0, 0, &again, nullptr,
                                            nullptr, nullptr, nullptr),
              1)
        << "a second Initialize fails and keeps the downscale of the first";
    int32_t values[4] = {};
    EXPECT_EQ(NorvatCodecWrapper_GetZoomInfo(handle, &values[0], &values[1], &values[2], &values[3]), 0);
    EXPECT_EQ((std::vector<int32_t>(values, values + 4)), (std::vector<int32_t>{1280, 720, 704, 576}));
    ASSERT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    EXPECT_EQ(runner.lastBufferSize, 921600) << "one byte per source pixel";

    YuvPlanes planes{};
    EXPECT_EQ(NorvatCodecWrapper_GetUpdatedImage(handle, &planes, 0, 0), 1)
        << "an all-zero rectangle crops the whole picture, which does not fit";
    // The edges are given as left, right, top, bottom. The full picture is then scaled to 704 ×
    // 576 from the last decoded frame, without a second BeginDecode.
    ASSERT_EQ(NorvatCodecWrapper_SetZoomParams(handle, 0, 1280, 0, 720), 0);
    ASSERT_EQ(NorvatCodecWrapper_GetUpdatedImage(handle, &planes, 0, 0), 0);
    EXPECT_GT(Psnr(CopyPlanes(planes, 704, 576), Convert(sources.back(), 704, 576)), kMinimumPsnr);

    // A rectangle of 704 × 576 source pixels comes out at full resolution.
    ASSERT_EQ(NorvatCodecWrapper_SetZoomParams(handle, 100, 804, 50, 626), 0);
    // The width is 804 - 100 = 704 and the height 626 - 50 = 576, the delivered size, so nothing
    // is scaled.
    ASSERT_EQ(NorvatCodecWrapper_GetUpdatedImage(handle, &planes, 0, 0), 0);
    Picture crop = BlankPicture(704, 576);
    Picture source = sources.back();
    VideoFrameDesc in = source.Desc();
    VideoFrameDesc out = crop.Desc();
    // This call takes the edges as left, top, right, bottom, unlike SetZoomParams, so the same
    // rectangle is written in another order.
    ASSERT_EQ(NorvatCodec_ProcessVideo(&in, &out, 0, 100, 50, 804, 626), 0);
    EXPECT_GT(Psnr(CopyPlanes(planes, 704, 576), crop), kMinimumPsnr);
}

TEST_F(OpenSession, UndownscaledSessionHasNoUpdatedImage)
{
    Open(kMpeg4Guid, Coder::Mpeg4, 720, 576, 1);
    // The last two start at values that are no picture size, which shows that the call leaves them
    // untouched when there is no downscale, though it still returns 0.
    int32_t values[4] = {0, 0, -5, -6};
    EXPECT_EQ(NorvatCodecWrapper_GetZoomInfo(handle, &values[0], &values[1], &values[2], &values[3]), 0);
    EXPECT_EQ((std::vector<int32_t>(values, values + 4)), (std::vector<int32_t>{720, 576, -5, -6}));
    ASSERT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    YuvPlanes planes{};
    // A full valid rectangle is set first, so the refusal below comes from the missing downscale
    // and not from an empty rectangle.
    NorvatCodecWrapper_SetZoomParams(handle, 0, 720, 0, 576);
    EXPECT_EQ(NorvatCodecWrapper_GetUpdatedImage(handle, &planes, 0, 0), 1);
}

TEST_F(OpenSession, PassesRepeatWithTheSameDecoder)
{
    Open(kMjpegGuid, Coder::Jpeg, 352, 288, 1);
    ASSERT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    // Rewinds the stream only. The session and its decoder are kept, and the runner goes on adding
    // to the same list of numbers.
    runner.next = 0;
    ASSERT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    EXPECT_EQ(runner.frameNumbers, (std::vector<int32_t>{0, 1, 2, 0, 1, 2})) << "each pass counts from 0";
}

TEST_F(OpenSession, EmptyStreamEndsThePassAtOnce)
{
    Open(kH264Guid, Coder::H264, 352, 288, 1);
    // Moves the read position past the last frame, so the first read already reports the end.
    runner.next = runner.frames.size();
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    EXPECT_TRUE(runner.frameNumbers.empty()) << "no frame callback when the first read ends the pass";
}

TEST(DecodeSessionOverlongRead, ReadClaimingMoreThanTheBufferIsCut)
{
    struct Liar {
        int calls = 0;
        static int32_t Read(uint8_t* buffer, int32_t bufferSize, int32_t*, void* user)
        {
            auto& liar = *static_cast<Liar*>(user);
            // One call gives data and the next ends the pass; without the count the pass would go
            // on reading.
            if (liar.calls++ > 0) {
                return 0;
            }
            // Fills exactly the buffer; the extra million is only claimed, so reading it would be
            // the session's doing.
            std::memset(buffer, 0x5A, static_cast<size_t>(bufferSize));
            return bufferSize + 1000000;
        }
        // The filling is no H.264 frame, so a call that arrives must carry no planes.
        static void Deliver(YuvPlanes* planes, int32_t, void*) { EXPECT_EQ(planes->first, nullptr); }
    } liar;
    // A real first frame lets Initialize succeed; only the pass then meets the false length.
    const std::vector<Bytes> frames = EncodeWithLibrary(4, MakeSequence(352, 288, 1));
    NorvatCodecWrapper* h = NorvatCodecWrapper_Create(kH264Guid);
    VideoFormatInfo format{};
    ASSERT_EQ(NorvatCodecWrapper_Initialize(h, frames[0].data(), static_cast<int32_t>(frames[0].size()), 1, 0, &format,
                                            &Liar::Read, &liar, &Liar::Deliver, nullptr),
              0);
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(h), 0);
    EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
}

// Synchronous decoding delivers 704 × 576 whatever the stream's size.
TEST(DirectSession, DecodesEachFrameAtTheFixedSize)
{
    const std::vector<Picture> sources = MakeSequence(352, 288, 3);
    const std::vector<Bytes> frames = EncodeWithLibrary(0, sources);
    NorvatCodecWrapper* h = NorvatCodecWrapper_Create(kMpeg4Guid);
    // One buffer takes every picture in turn, so each is compared before the next Decode
    // overwrites it.
    Picture out = BlankPicture(704, 576);
    DecodeRequest request{frames[0].data(), static_cast<int32_t>(frames[0].size()), out.bytes.data(), 0, 0,
                          static_cast<int32_t>(out.bytes.size())};
    EXPECT_EQ(NorvatCodecWrapper_Decode(h, &request), 1) << "no decoder before DirectInit";
    ASSERT_EQ(NorvatCodecWrapper_DirectInit(h), 0);
    // A second DirectInit is refused, and the decoding below shows that the first stays in force.
    EXPECT_EQ(NorvatCodecWrapper_DirectInit(h), 1);
    for (size_t i = 0; i < frames.size(); ++i) {
        request.data = frames[i].data();
        request.length = static_cast<int32_t>(frames[i].size());
        ASSERT_EQ(NorvatCodecWrapper_Decode(h, &request), 0);
        EXPECT_GT(Psnr(out, Convert(sources[i], 704, 576)), kMinimumPsnr);
    }
    // A 704 × 576 picture needs 405504 luma bytes and half as many again for chroma, 608256 in
    // all; the size given here covers the luma alone.
    request.outSize = 704 * 576; // smaller than a 4:2:0 picture
    EXPECT_EQ(NorvatCodecWrapper_Decode(h, &request), 1);
    EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
}

} // namespace

namespace {

// Where each picture of a pass lay, and what it showed.
struct PlaneRecorder {
    // Reads go to this runner, deliveries to the recorder itself, so Initialize gets two different
    // user pointers.
    SessionRunner feed;
    int32_t width = 0;
    int32_t height = 0;
    // Zero while the session has named no pitch; CopyPlanes then takes rows as wide as the
    // picture.
    int32_t lumaPitch = 0;
    int32_t chromaPitch = 0;
    std::vector<const uint8_t*> lumaPlanes;
    std::vector<Picture> pictures;

    static void Deliver(YuvPlanes* planes, int32_t, void* user)
    {
        auto& self = *static_cast<PlaneRecorder*>(user);
        // Kept for rejected frames too, so this list counts calls while the list of pictures
        // counts only those with planes.
        self.lumaPlanes.push_back(planes->first);
        if (planes->first != nullptr) {
            // Copied during the call, because the session may write the next picture into the same
            // buffer.
            self.pictures.push_back(CopyPlanes(*planes, self.width, self.height, self.lumaPitch, self.chromaPitch));
        }
    }
};

enum class Rows { AsWide, Pitched };

void PrintTo(Rows rows, std::ostream* os)
{
    *os << (rows == Rows::Pitched ? "Pitched" : "AsWide");
}

struct LayoutCase {
    std::string name;
    NorvatCodecGuid guid;
    Coder coder;
    int32_t width, height;
    int32_t downscale;
    Rows rows;                    // what the session's user asks for
    int32_t deliveredWidth, deliveredHeight;
    int32_t lumaPitch;            // the rows the session then hands over
    bool inPlace;                 // the decoder writes the session's pictures itself
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionPictureLayout : public testing::TestWithParam<LayoutCase> {};

// Where the decoder's row alignment allows the session's picture layout, it
// decodes into pictures of that layout, which the session hands over without
// a copy (so successive pictures, each kept as the next one's reference, lie
// in different buffers); elsewhere every picture is copied into the session's
// one picture buffer. A user that takes longer rows gets every picture of
// the session's size in place, with the pitches the session named. Either
// way each picture matches its source.
TEST_P(SessionPictureLayout, PicturesComeInPlaceWhereTheLayoutAllowsAndAreRightEitherWay)
{
    const LayoutCase& c = GetParam();
    const std::vector<Picture> sources = MakeSequence(c.width, c.height, kFrames);
    PlaneRecorder recorder;
    recorder.feed.frames = Encode(c.coder, sources);
    recorder.width = c.deliveredWidth;
    recorder.height = c.deliveredHeight;
    ASSERT_EQ(recorder.feed.frames.size(), sources.size());
    NorvatCodecWrapper* handle = NorvatCodecWrapper_Create(c.guid);
    int32_t lumaPitch = -1;
    int32_t chromaPitch = -1;
    EXPECT_EQ(NorvatCodecWrapper_UsePitchedPictures(handle, &lumaPitch, &chromaPitch), 1) << "before Initialize";
    VideoFormatInfo format{};
    const Bytes& first = recorder.feed.frames[0];
    ASSERT_EQ(NorvatCodecWrapper_Initialize(handle, first.data(), static_cast<int32_t>(first.size()), c.downscale, 0,
                                            &format, &SessionRunner::Read, &recorder.feed, &PlaneRecorder::Deliver,
                                            &recorder),
              0);
    if (c.rows == Rows::Pitched) {
        // Refused before Initialize, as checked above, and needed before BeginDecode, since
        // Deliver reads the rows with these pitches.
        ASSERT_EQ(NorvatCodecWrapper_UsePitchedPictures(handle, &lumaPitch, &chromaPitch), 0);
        EXPECT_EQ(lumaPitch, c.lumaPitch);
        // Chroma is half as wide, and its rows shrink by the same factor: 768 goes with 384.
        EXPECT_EQ(chromaPitch, c.lumaPitch / 2);
        recorder.lumaPitch = lumaPitch;
        recorder.chromaPitch = chromaPitch;
    }
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    EXPECT_EQ(NorvatCodecWrapper_Close(handle), 0);

    ASSERT_EQ(recorder.pictures.size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        const Picture expected = c.deliveredWidth == c.width && c.deliveredHeight == c.height
                                     ? sources[i]
                                     : Convert(sources[i], c.deliveredWidth, c.deliveredHeight);
        EXPECT_GT(Psnr(recorder.pictures[i], expected), kMinimumPsnr) << "picture " << i;
    }
    // Only the addresses are compared, never what lies there, so it does not matter that the
    // session is closed by now.
    const bool oneBuffer = std::all_of(recorder.lumaPlanes.begin(), recorder.lumaPlanes.end(),
                                       [&](const uint8_t* luma) { return luma == recorder.lumaPlanes[0]; });
    // Five equal addresses mean the session's own buffer; one different address is enough to count
    // as in place.
    EXPECT_EQ(oneBuffer, !c.inPlace);
}

// In each in-place case the luma rows are the width rounded up to a multiple of 128: 352 gives
// 384, 704 and 720 give 768, and 640 stays 640. That is why pictures 640 wide come in place
// without asking, while those 720 wide need Rows::Pitched. Copied pictures keep rows as wide as
// the delivered picture, even when pitched rows were asked for.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SessionPictureLayout,
    testing::Values(
        LayoutCase{"Mpeg4At640x480", kMpeg4Guid, Coder::Mpeg4, 640, 480, 0, Rows::AsWide, 640, 480, 640, true},
        LayoutCase{"H264At640x480", kH264Guid, Coder::H264, 640, 480, 0, Rows::AsWide, 640, 480, 640, true},
        LayoutCase{"Mpeg4At720x576", kMpeg4Guid, Coder::Mpeg4, 720, 576, 0, Rows::AsWide, 720, 576, 720, false},
        LayoutCase{"H264At720x576", kH264Guid, Coder::H264, 720, 576, 0, Rows::AsWide, 720, 576, 720, false},
        LayoutCase{"Mpeg4At720x576Pitched", kMpeg4Guid, Coder::Mpeg4, 720, 576, 0, Rows::Pitched, 720, 576, 768,
                   true},
        LayoutCase{"H264At720x576Pitched", kH264Guid, Coder::H264, 720, 576, 0, Rows::Pitched, 720, 576, 768, true},
        LayoutCase{"Mpeg4At704x576Pitched", kMpeg4Guid, Coder::Mpeg4, 704, 576, 0, Rows::Pitched, 704, 576, 768,
                   true},
        LayoutCase{"H264At704x480Pitched", kH264Guid, Coder::H264, 704, 480, 0, Rows::Pitched, 704, 480, 768, true},
        LayoutCase{"H263At352x288Pitched", kH263Guid, Coder::H263, 352, 288, 0, Rows::Pitched, 352, 288, 384, true},
        // 240 rows: the decoder writes whole macroblock rows past them.
        LayoutCase{"Mpeg4At352x240Pitched", kMpeg4Guid, Coder::Mpeg4, 352, 240, 0, Rows::Pitched, 352, 240, 384,
                   true},
        LayoutCase{"MjpegAt720x576Pitched", kMjpegGuid, Coder::Jpeg, 720, 576, 0, Rows::Pitched, 720, 576, 768,
                   true},
        LayoutCase{"Mpeg4At640x480Pitched", kMpeg4Guid, Coder::Mpeg4, 640, 480, 0, Rows::Pitched, 640, 480, 640,
                   true},
        // Pictures the session scales or interleaves are copied anyway, with
        // rows as wide as the picture.
        LayoutCase{"H264HdDownscaledPitched", kH264Guid, Coder::H264, 1280, 720, 1, Rows::Pitched, 704, 576, 704,
                   false},
        LayoutCase{"H263FieldsCifPitched", kH263FieldsGuid, Coder::H263, 352, 288, 1, Rows::Pitched, 352, 288, 352,
                   false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

} // namespace

namespace {

class SessionSizeChange : public testing::TestWithParam<Rows> {};

// A stream whose pictures shrink from D1 to CIF on a new header mid-pass:
// the decoder then writes the small pictures in buffers of its own, and the
// session scales each into its own picture at the session's size, in the
// rows it named. The D1 pictures before keep their place.
TEST_P(SessionSizeChange, SmallerPicturesAreScaledIntoTheSessionsPicture)
{
    const std::vector<Picture> large = MakeSequence(720, 576, 3);
    const std::vector<Picture> small = MakeSequence(352, 288, 3);
    PlaneRecorder recorder;
    // Each Encode call starts a new stream, so the first small frame brings its own header and
    // refers to none of the large pictures.
    recorder.feed.frames = Encode(Coder::Mpeg4, large);
    for (Bytes& frame : Encode(Coder::Mpeg4, small)) {
        recorder.feed.frames.push_back(std::move(frame));
    }
    // The session keeps the size of the first frame for the whole pass, so these hold for the
    // small pictures as well.
    recorder.width = 720;
    recorder.height = 576;
    NorvatCodecWrapper* handle = NorvatCodecWrapper_Create(kMpeg4Guid);
    VideoFormatInfo format{};
    const Bytes& first = recorder.feed.frames[0];
    ASSERT_EQ(NorvatCodecWrapper_Initialize(handle, first.data(), static_cast<int32_t>(first.size()), 0, 0, &format,
                                            &SessionRunner::Read, &recorder.feed, &PlaneRecorder::Deliver, &recorder),
              0);
    if (GetParam() == Rows::Pitched) {
        // The pitches go straight into the recorder, which reads them at each delivery. Rows 720
        // wide become 768.
        ASSERT_EQ(NorvatCodecWrapper_UsePitchedPictures(handle, &recorder.lumaPitch, &recorder.chromaPitch), 0);
        EXPECT_EQ(recorder.lumaPitch, 768);
    }
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    EXPECT_EQ(NorvatCodecWrapper_Close(handle), 0);

    ASSERT_EQ(recorder.pictures.size(), size_t{6});
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(Psnr(recorder.pictures[i], large[i]), kMinimumPsnr) << "picture " << i;
        // Index 3 + i is the small picture i, so picture 3 is compared with small[0] enlarged from
        // 352 × 288 to 720 × 576.
        EXPECT_GT(Psnr(recorder.pictures[3 + i], Convert(small[i], 720, 576)), kMinimumPsnr) << "picture " << 3 + i;
    }
    // The scaled pictures share the session's one picture, so all three lie at the same address.
    // Nothing is asked of the addresses of the large ones, which depend on the row layout.
    EXPECT_EQ(recorder.lumaPlanes[3], recorder.lumaPlanes[4]);
    EXPECT_EQ(recorder.lumaPlanes[4], recorder.lumaPlanes[5]);
}

INSTANTIATE_TEST_SUITE_P(BothRows, SessionSizeChange, testing::Values(Rows::AsWide, Rows::Pitched),
                         [](const testing::TestParamInfo<Rows>& info) {
                             return info.param == Rows::Pitched ? std::string("Pitched") : std::string("AsWide");
                         });

} // namespace
