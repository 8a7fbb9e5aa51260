// What the own-format copy asks of the engine: the bytes of a span, and the
// span written as a recording with its scanned index file beside it.

#include "ExportFixture.h"

#include "Platform/Volumes.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/OwnFormatCopy.h"
#include "Viewer/export/SpanWriters.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace qarn::exporting;
using namespace exporttest;

namespace {

// Measures and copies a span of a 50-frame recording with a key frame each 400 ms, then reopens
// the copy and scans its packets again. The index file beside the copy has to agree with that
// scan. A missing source gives a size of 0 or a failed copy with no target file.
TEST(OwnFormatCopy, ByteSpanPartialCopyAndItsIndex)
{
    UseDrives({{'C', 3}});
    const QsfWriter writer = MakeRecording("C:\\rec\\09000001.qsf", 50, 10);
    const std::vector<uint32_t>& offsets = writer.PacketOffsets();
    // Both ends fall back to a key frame: 450 ms to packet 10 at 400 ms, and 1300 ms to packet 30
    // at 1200 ms, not to packet 32 at 1280 ms.
    EXPECT_EQ(GetByteSpan("C:\\rec\\09000001.qsf", At(9, 0, 0, 450), At(9, 0, 1, 300)),
              int64_t(offsets[30]) - int64_t(offsets[10]));
    EXPECT_EQ(GetByteSpan("C:\\rec\\missing.qsf", At(9, 0, 0), At(9, 0, 1)), 0);

    ASSERT_EQ(WritePartialCopy("C:\\rec\\09000001.qsf", "C:\\copy\\09000001.qsf", At(9, 0, 0, 450),
                               At(9, 0, 1, 250)),
              0u);
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording copy(&frames, &audio);
    ASSERT_EQ(copy.Open("C:\\copy\\09000001.qsf", false), 0u);
    copy.ScanIndex();
    const std::string inx = qarn::test::ReadFile(*qarn::platform::Volumes::Instance().ResolvePath("C:\\copy\\09000001.inx"));
    ASSERT_EQ(inx.size(), copy.Index().size() * 8);
    ASSERT_EQ(copy.Index().size(), 3u) << "key frames at 400, 800 and 1200 ms";
    const uint8_t* e = reinterpret_cast<const uint8_t*>(inx.data());
    // An entry is 8 bytes, a little-endian offset and then the time. The first one points just
    // behind the 8-byte head of the data object.
    EXPECT_EQ(uint32_t(e[0] | e[1] << 8 | e[2] << 16 | e[3] << 24), copy.HeaderLength() + 8);
    EXPECT_EQ(uint32_t(e[4] | e[5] << 8), 400u);
    EXPECT_EQ(copy.Index()[2].time, 1200u);

    EXPECT_EQ(WritePartialCopy("C:\\rec\\missing.qsf", "C:\\copy\\x.qsf", At(9, 0, 0), At(9, 0, 1)), kFailed);
    EXPECT_FALSE(qarn::platform::Volumes::Instance().FileExists("C:\\copy\\x.qsf"));
}

} // namespace
