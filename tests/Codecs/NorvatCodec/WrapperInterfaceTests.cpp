// The handle exports' results for missing handles, sessions and kinds.
#include <gtest/gtest.h>

#include <vector>

#include "CodecTestStreams.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

// Every handle export that takes a handle, called with `h`.
std::vector<int32_t> CallEveryOperation(NorvatCodecWrapper* h)
{
    // Apart from the callbacks and their user pointers, the pointer arguments refer to real
    // objects, so the results depend on the handle. The calls in the braced list run from left to
    // right, Initialize first.
    VideoFormatInfo format{};
    YuvPlanes planes{};
    int32_t a = 0, b = 0, c = 0, d = 0;
    uint8_t chunk[64] = {};
    uint8_t out[64] = {};
    DecodeRequest request{chunk, sizeof chunk, out, 0, 0, sizeof out};
    return {NorvatCodecWrapper_Initialize(h, chunk, sizeof chunk, 1, 0, &format, nullptr, nullptr, nullptr, nullptr),
            NorvatCodecWrapper_BeginDecode(h),
            NorvatCodecWrapper_ClearBuffer(h),
            NorvatCodecWrapper_SetZoomParams(h, 0, 10, 0, 10),
            NorvatCodecWrapper_GetUpdatedImage(h, &planes, 0, 0),
            NorvatCodecWrapper_GetZoomInfo(h, &a, &b, &c, &d),
            NorvatCodecWrapper_DirectInit(h),
            NorvatCodecWrapper_Decode(h, &request),
            NorvatCodecWrapper_UsePitchedPictures(h, &a, &b)};
}

} // namespace

// The kind is preset to -1 to show that the failing call leaves the output alone.
// GetCompressionType and Close are checked separately because the helper doesn't call them.
TEST(WrapperInterface, NullHandleGivesTwoEverywhere)
{
    for (int32_t result : CallEveryOperation(nullptr)) {
        EXPECT_EQ(result, 2);
    }
    int32_t kind = -1;
    EXPECT_EQ(NorvatCodecWrapper_GetCompressionType(nullptr, &kind), 2);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(NorvatCodecWrapper_Close(nullptr), 2);
}

// Create returns a handle even for a GUID it has no session for, here PCM, ADPCM and an invented
// one. Such a handle answers 1 where a null one answers 2, while the kind query and Close still
// succeed.
TEST(WrapperInterface, HandleWithoutSessionFailsEveryOperationAndCloses)
{
    for (const NorvatCodecGuid& guid : {kPcmGuid, kAdpcmGuid, NorvatCodecGuid{1, 2, 3, {4}}}) {
        NorvatCodecWrapper* h = NorvatCodecWrapper_Create(guid);
        ASSERT_NE(h, nullptr);
        int32_t kind = -1;
        EXPECT_EQ(NorvatCodecWrapper_GetCompressionType(h, &kind), 0);
        EXPECT_EQ(kind, NORVATCODEC_KIND_NONE);
        for (int32_t result : CallEveryOperation(h)) {
            EXPECT_EQ(result, 1);
        }
        EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
    }
}

// Both MPEG-4 GUIDs report kind 0, so the kind alone doesn't tell them apart.
TEST(WrapperInterface, ReportsTheSessionKindOfEachGuid)
{
    const struct {
        NorvatCodecGuid guid;
        int32_t kind;
    } cases[] = {{kMpeg4Guid, 0}, {kDeinterlacedMpeg4Guid, 0}, {kMjpegGuid, 1}, {kH263Guid, 2},
                 {kH263FieldsGuid, 3}, {kH264Guid, 4}, {kCameraH264Guid, 5}, {kG7231Guid, 12}};
    for (const auto& c : cases) {
        NorvatCodecWrapper* h = NorvatCodecWrapper_Create(c.guid);
        int32_t kind = -1;
        EXPECT_EQ(NorvatCodecWrapper_GetCompressionType(h, &kind), 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
    }
}

// The handle has an H.264 session, so the result 2 is due to the null pointer and not to the
// handle.
TEST(WrapperInterface, NullOutputPointersGiveTwo)
{
    NorvatCodecWrapper* h = NorvatCodecWrapper_Create(kH264Guid);
    uint8_t chunk[64] = {};
    EXPECT_EQ(NorvatCodecWrapper_GetCompressionType(h, nullptr), 2);
    EXPECT_EQ(NorvatCodecWrapper_Initialize(h, chunk, sizeof chunk, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              2);
    EXPECT_EQ(NorvatCodecWrapper_GetUpdatedImage(h, nullptr, 0, 0), 2);
    EXPECT_EQ(NorvatCodecWrapper_Decode(h, nullptr), 2);
    EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
}

TEST(WrapperInterface, CodecKitSessionHasNoClearBuffer)
{
    NorvatCodecWrapper* h = NorvatCodecWrapper_Create(kMpeg4Guid);
    EXPECT_EQ(NorvatCodecWrapper_ClearBuffer(h), 1);
    // Starting from nines shows that the call really writes its zeros.
    int32_t values[4] = {9, 9, 9, 9};
    EXPECT_EQ(NorvatCodecWrapper_GetZoomInfo(h, &values[0], &values[1], &values[2], &values[3]), 0);
    EXPECT_EQ(values[0] + values[1] + values[2] + values[3], 0) << "no decoder yet: all four are 0";
    // A null pointer gives 1 here, unlike the null output pointers of the test above, which give
    // 2.
    EXPECT_EQ(NorvatCodecWrapper_GetZoomInfo(h, nullptr, &values[1], &values[2], &values[3]), 1);
    EXPECT_EQ(NorvatCodecWrapper_Close(h), 0);
}
