// The partial recording is the source's header and packets byte for byte,
// with only the data length, the duration and the index values changed; a
// later start gets the key frame's stream header spliced in; the span's end
// and the data's end stop it cleanly; the ".MPG" stream is the frames'
// payloads one after the other; broken recordings are refused as values.

#include "ExportFixture.h"

#include "Platform/Volumes.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/SpanWriters.h"

#include "TestEnvironment.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qarn::exporting;
using namespace exporttest;

namespace {

// Writes spans of a small recording with known packet offsets and compares the output with bytes
// cut from the source or with the generated payloads. The fixture's Write opens the source, loads
// its index, finds the start entry and runs one of the two writers into a new file, then hands
// back the result, the bytes and the span state. The other tests feed in damaged recordings,
// objects with a changed tag and hand-made packets, to show that these end in a result code or
// false.
uint32_t Le32(const std::string& b, size_t at)
{
    // The bytes pass through uint8_t first, because a signed char such as 0xF6 would be widened
    // with its sign and fill the upper bytes with ones.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

// Keeps what the writers report, so a test can look at the progress afterwards, and answers each
// message with 1 at once.
class NullOwner : public IExportOwner {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    int Message(const std::string& text, unsigned) override
    {
        messages.push_back(text);
        return 1;
    }
    std::vector<int> progress;
    std::vector<std::string> messages;
};

struct Written {
    ExportResult result = 0;
    std::string bytes;
    SpanState state;
};

// 50 frames, 40 ms apart, a key frame every 10 (at 0, 400, 800, ... ms).
class SpanWriters : public testing::Test {
protected:
    void SetUp() override
    {
        UseDrives({{'C', 3}});
        // The writer is kept because it knows where each packet begins, which lets the tests cut
        // the expected bytes from the source without parsing it.
        writer = std::make_unique<QsfWriter>(MakeRecording("C:\\rec\\09000001.qsf", 50, 10));
        source = qarn::test::ReadFile(*qarn::platform::Volumes::Instance().ResolvePath("C:\\rec\\09000001.qsf"));
    }

    // Each call works on a newly opened recording and a new output file, so no read position or
    // byte count carries over between cases. Only the owner is shared, which is why a test clears
    // its progress before looking at it.
    Written Write(SlotTime start, SlotTime end, bool mpeg = false, uint64_t freeLimit = 1u << 30)
    {
        FrameCollector frames;
        AudioDropper audio;
        ExportRecording recording(&frames, &audio);
        Written w;
        EXPECT_EQ(recording.Open("C:\\rec\\09000001.qsf", false), 0u);
        // The index has to be loaded before the start time is looked up in it.
        recording.LoadIndex();
        const fs::path out = qarn::test::MakeTempFolder("out") / "clip";
        ExportFile file;
        EXPECT_TRUE(file.Create(out));
        w.state.startTime = start;
        w.state.endTime = end;
        w.state.freeLimit = freeLimit;
        const int startIndex = recording.FindIndexForTime(start);
        w.result = mpeg ? WriteMpegStream(recording, frames, file, startIndex, w.state, owner)
                        : WritePartialClip(recording, file, startIndex, w.state, owner);
        // The file is closed before it is read back, so that all written bytes have reached it.
        file.Close();
        w.bytes = qarn::test::ReadFile(out);
        return w;
    }

    std::unique_ptr<QsfWriter> writer;
    std::string source;
    NullOwner owner;
};

TEST_F(SpanWriters, PartialRecordingCopiesBytesAndPatchesOnlyItsFields)
{
    const uint32_t first = writer->FirstPacketOffset();
    const std::vector<uint32_t>& offsets = writer->PacketOffsets();
    struct {
        const char* name;
        SlotTime start, end;
        int firstPacket, endPacket; // packets copied: [firstPacket, endPacket)
        ExportResult result;
    } const cases[] = {
        {"from the first key frame", At(9, 0, 0), At(9, 0, 0, 790), 0, 20, 0},
        {"an end between packets stops before the later one", At(9, 0, 0), At(9, 0, 0, 399), 0, 10, 0},
        {"a span past the data", At(9, 0, 0), At(9, 5, 0), 0, 50, kDataEnded},
        {"a start before the file", At(8, 59, 0), At(9, 0, 0, 120), 0, 4, 0},
    };
    // The end time is inclusive. An end at 790 ms takes packets 0 to 19, the last at 760 ms. At
    // 399 ms packet 10, due at 400 ms, stays out and ten are copied, while an end at 120 ms still
    // takes packet 3, which makes four.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = Write(c.start, c.end);
        EXPECT_EQ(w.result, c.result);
        // The 8 bytes before the first packet are the data object's tag and length. They are
        // checked on their own below and left out of the header comparison.
        const uint32_t headerLength = first - 8;
        const uint32_t from = offsets[c.firstPacket];
        // No offset follows the last packet, so its end is worked out from the length of the first
        // one, which holds as long as the fixture's packets are equally long.
        const uint32_t to = c.endPacket < int(offsets.size()) ? offsets[c.endPacket] : offsets.back() + (offsets[1] - offsets[0]);
        ASSERT_EQ(w.bytes.size(), first + (to - from));
        EXPECT_EQ(w.bytes.substr(first), source.substr(from, to - from)) << "packets byte for byte";
        // Header: all the source's bytes but the patched fields.
        std::string expected = source.substr(0, headerLength);
        std::string got = w.bytes.substr(0, headerLength);
        const size_t fileProperty = 8;
        const size_t duration = fileProperty + 42;
        EXPECT_EQ(Le32(got, duration), uint32_t((c.endPacket - 1) * 40)) << "the last packet's time";
        // Once checked, a patched field is overwritten with the source's value, so that a single
        // comparison of the whole header catches a change anywhere else.
        for (size_t i = 0; i < 4; ++i)
            got[duration + i] = expected[duration + i];
        const size_t index = got.find(std::string("\x00\x00\xF4\xFF", 4));
        ASSERT_NE(index, std::string::npos);
        EXPECT_EQ(Le32(got, index + 8), 0u) << "no index block in a partial recording";
        for (size_t i = 8; i < 12; ++i)
            got[index + i] = expected[index + i];
        EXPECT_EQ(got, expected);
        EXPECT_EQ(Le32(w.bytes, headerLength), 0xFFF60000u);
        // The length includes the object's own 8-byte head, so it is 8 more than the bytes of the
        // packets.
        EXPECT_EQ(Le32(w.bytes, headerLength + 4), 8 + (to - from)) << "the data object counts the packets";
    }
}

TEST_F(SpanWriters, LaterStartSplicesTheKeyFramesStreamHeader)
{
    const std::vector<uint32_t>& offsets = writer->PacketOffsets();
    // The start at 450 ms goes back to packet 10 at 400 ms. The decoder data stands in the first
    // key frame of the file, which this span leaves out, so 16 bytes of it are put in front of
    // packet 10's payload.
    const Written w = Write(At(9, 0, 0, 450), At(9, 0, 0, 790));
    EXPECT_EQ(w.result, 0u);
    const uint32_t first = writer->FirstPacketOffset();
    const std::string startPacket = source.substr(offsets[10], offsets[11] - offsets[10]);
    const std::string spliced = w.bytes.substr(first, startPacket.size() + 16);
    std::vector<uint8_t> asRead(startPacket.begin(), startPacket.end());
    size_t payload = 0;
    ASSERT_TRUE(PacketPayloadOffset(asRead, &payload));
    // The packet's first two bytes hold its length and have to grow by the 16 inserted bytes, or a
    // reader would look for the next packet too early.
    EXPECT_EQ(uint8_t(spliced[0]) | uint8_t(spliced[1]) << 8, int(startPacket.size() + 16));
    EXPECT_EQ(uint8_t(spliced[2]), uint8_t(startPacket[2]) | 0x10) << "marked";
    EXPECT_EQ(spliced.substr(3, payload - 3), startPacket.substr(3, payload - 3));
    const std::string firstPacket = source.substr(offsets[0], offsets[1] - offsets[0]);
    // One payload offset serves both packets, since packets 0 and 10 are key frames with heads of
    // the same length.
    EXPECT_EQ(spliced.substr(payload, 16), firstPacket.substr(payload, 16)) << "the first key frame's 16 bytes";
    EXPECT_EQ(spliced.substr(payload + 16), startPacket.substr(payload));
    // Packets 11 to 19 follow unchanged, so just the first packet of the copy is rebuilt.
    EXPECT_EQ(w.bytes.substr(first + spliced.size()), source.substr(offsets[11], offsets[20] - offsets[11]));
}

TEST_F(SpanWriters, MpegStreamIsThePayloadsInOrder)
{
    struct {
        SlotTime start, end;
        int from, to;
        ExportResult result;
    } const cases[] = {
        {At(9, 0, 0), At(9, 0, 1), 0, 26, 0},
        {At(9, 0, 0, 500), At(9, 0, 0, 900), 10, 23, 0}, // from the key frame before the start
        {At(9, 0, 1), At(9, 1, 0), 20, 50, kDataEnded},
    };
    // An end at 1000 ms includes packet 25, which gives 26 payloads. The span from 500 to 900 ms
    // goes back to packet 10 and ends with packet 22 at 880 ms.
    for (const auto& c : cases) {
        const Written w = Write(c.start, c.end, true);
        EXPECT_EQ(w.result, c.result);
        std::string expected;
        for (int i = c.from; i < c.to; ++i) {
            const std::vector<uint8_t> p = qsftest::Payload(200, uint8_t(i));
            expected.append(p.begin(), p.end());
        }
        EXPECT_EQ(w.bytes, expected) << c.from;
    }
    owner.progress.clear();
    // Start and end are equal, so a percentage taken from the span's length would divide by zero.
    // Progress must still be reported.
    Write(At(9, 0, 0), At(9, 0, 0), true);
    EXPECT_FALSE(owner.progress.empty()) << "an empty span divides by nothing";
}

TEST_F(SpanWriters, NoSpaceEndsTheWriterWithAFinishedHeader)
{
    const uint32_t first = writer->FirstPacketOffset();
    // The limit leaves 1000 bytes behind the headers, while the span asks for 26 packets with
    // payloads of 200 bytes, so the space runs out midway.
    const Written w = Write(At(9, 0, 0), At(9, 0, 1), false, first + 1000);
    EXPECT_TRUE(Has(w.result, kDiskFull));
    EXPECT_EQ(Le32(w.bytes, first - 8 + 4), 8 + (w.bytes.size() - first)) << "the header counts what was written";
}

TEST(ExportRecordingInput, BrokenRecordingsAreRefusedAsValues)
{
    UseDrives({{'C', 3}});
    for (const qsftest::Malformed which : qsftest::AllMalformed()) {
        SCOPED_TRACE(qsftest::Name(which));
        const qsftest::MalformedFile file = qsftest::MakeMalformed(which);
        const fs::path folder = qarn::test::MakeTempFolder("malformed");
        qarn::test::WriteFile(folder / "rec.qsf", std::string(file.recording.begin(), file.recording.end()));
        if (!file.sidecar.empty())
            qarn::test::WriteFile(folder / "rec.inx", std::string(file.sidecar.begin(), file.sidecar.end()));
        FrameCollector frames;
        AudioDropper audio;
        ExportRecording recording(&frames, &audio);
        // A refusal on opening is a proper outcome for a damaged file. Those that do open go on
        // through the index and both writers.
        if (recording.Open((folder / "rec.qsf").string(), false) != 0)
            continue; // refused at the header
        recording.LoadIndex();
        for (const QsfIndexEntry& e : recording.Index())
            EXPECT_GE(e.offset, recording.HeaderLength() + 8) << "no entry inside the header";
        ExportFile out;
        ASSERT_TRUE(out.Create(folder / "out"));
        SpanState state;
        state.endTime = kNoSlotTime - 1;
        state.freeLimit = 1u << 30;
        NullOwner owner;
        const ExportResult r = WritePartialClip(recording, out, recording.FindIndexForTime(0), state, owner);
        // Damage may lie outside the copied data or cut it short, so a full copy and an early end
        // both count, but no other code does.
        EXPECT_TRUE(r == 0 || Has(r, kDataEnded)) << std::hex << r;
        // The second run takes over the span with its byte count set back to 0. Its result is not
        // compared, as the point is that it returns on damaged input.
        SpanState again = state;
        again.written = 0;
        WriteMpegStream(recording, frames, out, 0, again, owner);
    }
}

TEST(ExportRecordingInput, MissingRequiredObjectsAbandonWithTheirMessage)
{
    UseDrives({{'C', 3}});
    const QsfWriter writer = MakeRecording("C:\\rec\\09000001.qsf", 5, 5);
    const auto host = *qarn::platform::Volumes::Instance().ResolvePath("C:\\rec\\09000001.qsf");
    const std::string bytes = qarn::test::ReadFile(host);
    struct {
        uint32_t tag;
        const char* message;
    } const cases[] = {
        {0xFFF10000, "File Property Object Error!!!"},
        {0xFFF20000, "Video Property Object Error!!!"},
        {0xFFF40000, "IFrame Index Object Error!!!"},
    };
    // Each case starts from the intact bytes, so one object is missing at a time and the message
    // can be tied to it.
    for (const auto& c : cases) {
        std::string broken = bytes;
        // The tag's bytes are taken from memory, which matches the order in the file on a
        // little-endian machine.
        const std::string tag(reinterpret_cast<const char*>(&c.tag), 4);
        broken.replace(broken.find(tag), 4, std::string("\x00\x00\xEE\xFF", 4));
        qarn::test::WriteFile(host, broken);
        FrameCollector frames;
        AudioDropper audio;
        ExportRecording recording(&frames, &audio);
        std::string missing;
        EXPECT_EQ(recording.Open("C:\\rec\\09000001.qsf", false, &missing), kAbandoned);
        EXPECT_EQ(missing, c.message);
    }
}

TEST(ExportRecordingInput, PayloadOffsetStaysInsideThePacket)
{
    // flags 0x00: p = 7; byte 7 = 1 takes the long form with two counted runs.
    std::vector<uint8_t> packet = {20, 0, 0x00, 0, 0, 0, 0, 1, 0, 0, 200, 0};
    size_t offset = 0;
    // The packet has 12 bytes but states a length of 20 and a run of 200, so the offset has to be
    // held against the real size.
    EXPECT_FALSE(PacketPayloadOffset(packet, &offset)) << "a run past the end";
    packet = {12, 0, 0x00, 0, 0, 0, 0, 0, 2, 0, 0, 9};
    ASSERT_TRUE(PacketPayloadOffset(packet, &offset));
    // Byte 8 counts two bytes of text from byte 9, which puts the payload at 9 + 2 = 11, the last
    // byte. With a count of 9 it would be 18, past the end of the 12 bytes.
    EXPECT_EQ(offset, 11u);
    packet = {12, 0, 0x00, 0, 0, 0, 0, 0, 9, 0, 0, 9};
    EXPECT_FALSE(PacketPayloadOffset(packet, &offset)) << "a text longer than the packet";
}

} // namespace
