// The recording file source and its index: open errors, index from sidecar,
// block and rebuild, duration repair, and forward, backward and key-frame
// reading driven by manual timer ticks.

#include "Platform/Messages.h"
#include "Platform/Volumes.h"
#include "Viewer/playback/QsfFileSource.h"
#include "Viewer/playback/StreamCommand.h"
#include "Viewer/state/PlayState.h"
#include "Harness.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qarn::platform::WM_SOURCE_BEGIN;
using qarn::platform::WM_SOURCE_END;
using qsftest::Layout;

// Plays generated recordings through the file source and checks what reaches its sink, its owner
// and the demultiplexer behind the sink. A recording is written to a file, the owner is attached,
// the file is opened, and the source is started on a sink that hands packets on to the
// demultiplexer. Playback needs a start command and then a resume before ticks move it along.
// Timers are ticked by hand, so a test decides how many reading steps run. Results are read from
// the delivered packet times, the owner's posted and sent messages, the index and the last error
// text.
class SourceFixture : public testing::Test {
protected:
    // 10 frames 40 ms apart, a key frame every 3 (times 0, 120, 240, 360).
    std::string MakeRecording(QsfRecordingLayout layout, int frames = 10, int fragments = 1)
    {
        writer = std::make_unique<QsfWriter>(std::move(layout));
        qsftest::AddFrames(*writer, frames, 3, fragments);
        return WriteRecording("source", writer->Build());
    }
    // Returns false both when the file does not open and when the source refuses to start. The
    // demultiplexer is connected before Start, so nothing the source delivers can bypass it.
    bool OpenAndStart(const std::string& path)
    {
        source.Attach(&owner);
        if (!source.Open(path))
            return false;
        sink.demux = &demux;
        demux.Open(&frames, nullptr, nullptr);
        return source.Start(&sink, 0) == 1;
    }
    // Builds the command block and requires the source to accept it with 1. For a start command
    // `extra` is the time to begin at, for example 200 to start on the frame at 200 ms. An ASSERT
    // leaves just this helper, so after a refused command the calling test still runs on.
    void Command(uint32_t type, const uint8_t* args, uint32_t extra = 0)
    {
        const uint8_t* bytes = nullptr;
        int length = 0;
        builder.Build(type, args, bytes, length);
        ASSERT_EQ(source.Command(bytes, static_cast<size_t>(length), extra), 1);
    }
    // The argument byte of the pause command is 1 to go on and 0 to pause. The source needs this
    // after a start command before ticks read on.
    void Resume()
    {
        const uint8_t go = 1;
        Command(streamcmd::kPause, &go);
    }
    // The limit keeps a source that does not end from hanging the run; the expectations after the
    // call then show what is wrong.
    void TickUntilEnded(int limit = 200)
    {
        for (int i = 0; i < limit && !source.IsEnded(); ++i)
            timers.Tick();
    }

    // The timer host and the play state stand before the source because its initializer uses both.
    // Members are built in this order and destroyed in reverse, so the source goes before the two
    // objects it was given.
    ManualTimerHost timers;
    PlayState playState;
    CQSFFileSource3 source{timers, &playState};
    FakeOwner owner;
    RecordingSink sink;
    CQSFDemux demux;
    FrameCollector frames;
    StreamCommandBuilder builder;
    std::unique_ptr<QsfWriter> writer;
};

// The three byte strings fail one check after another: three bytes are too short for a header,
// sixteen zeros have the wrong tag, and the third gets past the tag but counts as not closed.
// Texts are compared exactly, including which of them end in a newline.
TEST_F(SourceFixture, OpenErrorTexts)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    std::vector<uint8_t> badTag(16, 0);
    std::vector<uint8_t> unclosed = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {{1, 2, 3}, "File header corrupted 1\n"},
        {badTag, "File header corrupted 2\n"},
        {unclosed, "improperly closed file"},
    };
    for (const Case& c : cases) {
        // A new source for each case, so that a text left by the previous failure cannot satisfy
        // the next comparison.
        CQSFFileSource3 fresh(timers, &playState);
        fresh.Attach(&owner);
        EXPECT_EQ(fresh.Open(WriteRecording("bad", c.bytes)), 0);
        EXPECT_EQ(fresh.GetLastErrorText(), c.text);
    }
    CQSFFileSource3 missing(timers, &playState);
    EXPECT_EQ(missing.Open("/nonexistent/x.qsf"), 0);
    EXPECT_EQ(missing.GetLastErrorText(), "/nonexistent/x.qsf File Open Error\n");
    // A null owner is refused at once, and its text replaces the open error from the call before.
    EXPECT_EQ(missing.Attach(nullptr), 0);
    EXPECT_EQ(missing.GetLastErrorText(), "Invalid Window Handle");
}

// Start reads the header from the file again instead of relying on what Open saw. Cutting the file
// to 5 bytes between the two calls therefore makes Start fail, with a text of its own, and nothing
// reaches the sink.
TEST_F(SourceFixture, HeaderCutAfterOpenIsRefusedAtStart)
{
    const std::string path = MakeRecording(Layout(18));
    source.Attach(&owner);
    ASSERT_EQ(source.Open(path), 1);
    std::filesystem::resize_file(path, 5);
    EXPECT_EQ(source.Start(&sink, 0), 0);
    EXPECT_EQ(source.GetLastErrorText(), "File header corrupted 3");
    EXPECT_TRUE(sink.records.empty());
}

// A file that ends inside a packet head is a reading error, not an end.
TEST_F(SourceFixture, PartPacketHeadAtTheEndIsAReadingError)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None; // the file ends with its last packet
    writer = std::make_unique<QsfWriter>(layout);
    qsftest::AddFrames(*writer, 4, 2);
    std::vector<uint8_t> file = writer->Build();
    // Three bytes of a 9-byte packet head: the length 20, low byte first, and the flags byte. The
    // reader finds the beginning of a packet but not the rest of its head.
    file.insert(file.end(), {20, 0, 0x80});
    ASSERT_TRUE(OpenAndStart(WriteRecording("parthead", file)));
    Command(streamcmd::kStart, nullptr, 0);
    Resume();
    TickUntilEnded();
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{0, 40, 80, 120}));
    EXPECT_EQ(source.GetLastErrorText(), "File Reading Error 1");
    EXPECT_EQ(sink.Ends(), 0);
    // After an error the end message is posted and the sink gets no null record. A normal end
    // sends the message instead and does deliver the null record, so the owner can tell the two
    // apart.
    EXPECT_EQ(owner.posted, (std::vector<uint32_t>{WM_SOURCE_END}));
    EXPECT_FALSE(source.IsTimerRunning());
}

TEST_F(SourceFixture, OversizedHeaderBlockIsRefusedAtStart)
{
    const auto bad = qsftest::MakeMalformed(qsftest::Malformed::HugeHeaderBlock);
    source.Attach(&owner);
    ASSERT_EQ(source.Open(WriteRecording("huge", bad.recording)), 1);
    // Open accepts this file, since the size of the header block is judged when Start reads the
    // block.
    EXPECT_EQ(source.Start(&sink, 0), 0);
    EXPECT_EQ(source.GetLastErrorText(), "File header corrupted 4\n");
}

TEST_F(SourceFixture, IndexFromSidecarBlockOrRebuild)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::BlockAndSidecar;
    QsfWriter w(layout);
    qsftest::AddFrames(w, 10, 3);
    // A sidecar that differs from the block shows which one was used.
    std::vector<uint8_t> sidecar = w.BuildSidecar();
    // An index entry takes 8 bytes, so 16 bytes leave two entries, while the block inside the file
    // has four (0, 120, 240 and 360). Finding two proves that the sidecar is preferred to the
    // block.
    sidecar.resize(16);
    const std::string both = WriteRecording("both", w.Build(), sidecar);
    source.Attach(&owner);
    ASSERT_EQ(source.Open(both), 1);
    EXPECT_EQ(source.Index().entries.size(), 2u);

    const std::string blockOnly = WriteRecording("block", w.Build());
    CQSFFileSource3 second(timers, &playState);
    second.Attach(&owner);
    ASSERT_EQ(second.Open(blockOnly), 1);
    EXPECT_EQ(second.Index().entries, w.Index());

    // With each of these index blocks Open still succeeds: the index is built again by scanning
    // the packets, and carries the same tag as one read from a block.
    for (const auto broken : {qsftest::Malformed::IndexBlockBadTag, qsftest::Malformed::IndexBlockShort,
                              qsftest::Malformed::IndexObjectPastEnd, qsftest::Malformed::IndexEntryPastEnd,
                              qsftest::Malformed::IndexEntryInHeader}) {
        CQSFFileSource3 third(timers, &playState);
        third.Attach(&owner);
        const std::vector<uint8_t> recording = qsftest::MakeMalformed(broken).recording;
        ASSERT_EQ(third.Open(WriteRecording("broken", recording)), 1);
        EXPECT_EQ(third.Index().tag, qsf::kTagIndexBlock) << qsftest::Name(broken);
        ASSERT_EQ(third.Index().entries.size(), 2u) << qsftest::Name(broken); // 6 frames, key every 3
        // The rebuilt entries name the key frames themselves.
        for (const QsfIndexEntry& entry : third.Index().entries) {
            // The bounds are asserted first because the next line reads the flags byte, the third
            // byte of the packet, at this offset.
            ASSERT_LT(entry.offset + 2u, recording.size()) << qsftest::Name(broken);
            EXPECT_TRUE(recording[entry.offset + 2] & qsf::kPacketKeyFrame) << qsftest::Name(broken);
        }
        EXPECT_EQ(third.Index().entries[1].time, 120u) << qsftest::Name(broken);
    }
}

TEST_F(SourceFixture, RebuiltIndexGrowsPastItsFirstRoom)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None;
    QsfWriter w(layout);
    // A key interval of 1 makes every frame a key frame, so the scan has to store 14500 entries.
    // The count alone would not show a damaged tail, which is why the last entry is compared as
    // well.
    qsftest::AddFrames(w, 14500, 1, 1, 1);
    source.Attach(&owner);
    ASSERT_EQ(source.Open(WriteRecording("many", w.Build())), 1);
    ASSERT_EQ(source.Index().entries.size(), 14500u);
    EXPECT_EQ(source.Index().entries.back(), w.Index().back());
}

TEST_F(SourceFixture, WriterPutsTheSidecarBesideTheRecording)
{
    QsfRecordingLayout layout = Layout(17);
    layout.index = QsfIndexPlacement::Sidecar;
    QsfWriter w(layout);
    qsftest::AddFrames(w, 7, 3);
    const auto path = qarn::test::MakeTempFolder("writer") / "09000003.qsf";
    ASSERT_TRUE(w.WriteFile(path));
    // Seven frames with a key frame every 3 give entries for frames 0, 3 and 6. The sidecar file
    // must hold exactly those bytes at the path the writer derives from the recording's name.
    EXPECT_EQ(qarn::test::ReadFile(QsfWriter::SidecarPath(path)), Text(w.BuildSidecar()));
    source.Attach(&owner);
    ASSERT_EQ(source.Open(path.string()), 1);
    EXPECT_EQ(source.Index().entries, w.Index());
    EXPECT_FALSE(w.WriteFile("/nonexistent-folder/x.qsf"));
}

TEST_F(SourceFixture, RebuildKeepsOneEntryPerKeyTimeAndSkipsMakerFiller)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None;
    layout.videoGuid = qsf::kMakerH264Guid;
    QsfWriter w(layout);
    // Two key packets at time 0 must give one entry. The packet at 40 is a key packet too, but
    // with this GUID its total of 297 bytes, a 9-byte head and 288 of payload, marks it as filler.
    // Entries remain for 0 and 80.
    w.AddPacket(qsftest::Packet(0, true, qsftest::Payload(10, 0)));
    w.AddPacket(qsftest::Packet(0, true, qsftest::Payload(10, 0)));
    w.AddPacket(qsftest::Packet(40, true, qsftest::Payload(297 - 9, 0))); // 297 bytes in all
    w.AddPacket(qsftest::Packet(80, true, qsftest::Payload(10, 0)));
    // Set before Open, because the scan that rebuilds the index runs inside Open.
    owner.guid = qsf::kMakerH264Guid;
    source.Attach(&owner);
    ASSERT_EQ(source.Open(WriteRecording("maker", w.Build())), 1);
    ASSERT_EQ(source.Index().entries.size(), 2u);
    EXPECT_EQ(source.Index().entries[1].time, 80u);

    // Without key frames the rebuilt index is empty, which is not an error: the file opens, and a
    // start at 0 still reads from the first packet to the last.
    QsfRecordingLayout noKeys = Layout(18);
    noKeys.index = QsfIndexPlacement::None;
    QsfWriter k(noKeys);
    k.AddPacket(qsftest::Packet(0, false, qsftest::Payload(10, 0)));
    k.AddPacket(qsftest::Packet(40, false, qsftest::Payload(10, 0)));
    CQSFFileSource3 second(timers, &playState);
    second.Attach(&owner);
    ASSERT_EQ(second.Open(WriteRecording("nokeys", k.Build())), 1);
    EXPECT_TRUE(second.Index().entries.empty());
    ASSERT_TRUE(OpenAndStart(WriteRecording("nokeys2", k.Build())));
    Command(streamcmd::kStart, nullptr, 0);
    Resume();
    TickUntilEnded();
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{0, 40}));
}

class DurationRepair : public SourceFixture, public testing::WithParamInterface<int> {};

TEST_P(DurationRepair, ScannedDurationIsWrittenIntoAWritableFile)
{
    QsfRecordingLayout layout = Layout(static_cast<uint8_t>(GetParam()));
    layout.closed = false;
    const std::string path = MakeRecording(layout);
    source.Attach(&owner);
    ASSERT_EQ(source.Open(path), 1);
    // Ten frames 40 ms apart end at 9 * 40 = 360, the time of the last packet found by the scan.
    EXPECT_EQ(source.Duration(), 360u);
    const std::string bytes = qarn::test::ReadFile(path);
    // The duration sits four bytes further on from version 16, hence the two versions tested. It
    // is stored low byte first: 360 is 0x168, so 0x68 comes before 0x01. The file is read back
    // while the source still has it open, so the write must have happened within Open.
    const size_t at = GetParam() >= 16 ? 50 : 46;
    EXPECT_EQ(static_cast<uint8_t>(bytes[at]), 360 & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 1]), 360 >> 8);
}

INSTANTIATE_TEST_SUITE_P(Versions, DurationRepair, testing::Values(15, 16));

TEST_F(SourceFixture, ReadOnlyFileKeepsItsBytesAndPlaysWithTheScannedDuration)
{
    QsfRecordingLayout layout = Layout(16);
    layout.closed = false;
    const std::string path = MakeRecording(layout);
    const std::string before = qarn::test::ReadFile(path);
    chmod(path.c_str(), 0444);
    // Root writes through read-only modes: check files as an ordinary user,
    // who may pass through this process's folder.
    chmod(qarn::test::ProcessFolder().c_str(), 0755);
    // On Linux, moving the file system user id away from 0 also drops root's right to pass
    // permission checks. For an ordinary user the call sets the id it already has. The previous id
    // is returned and kept for restoring.
    const uid_t previous = setfsuid(geteuid() == 0 ? 65534 : geteuid());
    source.Attach(&owner);
    const int opened = source.Open(path);
    // Restored before the assertion, because a failed ASSERT leaves the test at once and later
    // tests would run under the other id.
    setfsuid(previous);
    ASSERT_EQ(opened, 1) << source.GetLastErrorText();
    EXPECT_EQ(source.Duration(), 360u);
    EXPECT_EQ(qarn::test::ReadFile(path), before);
}

TEST_F(SourceFixture, TruncatedLastPacketGivesTheLastCompleteOne)
{
    const auto bad = qsftest::MakeMalformed(qsftest::Malformed::TruncatedLastPacket);
    source.Attach(&owner);
    ASSERT_EQ(source.Open(WriteRecording("cut", bad.recording)), 1);
    EXPECT_EQ(source.Duration(), 160u); // the 200 ms packet is cut
}

TEST_F(SourceFixture, HeaderWithoutFilePropertyFirstPlaysToItsLastPacketUntouched)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None;
    writer = std::make_unique<QsfWriter>(layout);
    qsftest::AddFrames(*writer, 10, 3);
    std::vector<uint8_t> file = writer->Build();
    qsftest::Put32(file, 8, 0xFFF80000); // the first object is not the file property
    const std::string path = WriteRecording("nofileproperty", file);
    const std::string before = qarn::test::ReadFile(path);
    ASSERT_TRUE(OpenAndStart(path));
    // With no file property to read, the duration is still the time of the last packet. The
    // comparison at the end shows that this value is not written into the file.
    EXPECT_EQ(source.Duration(), 360u);
    Command(streamcmd::kStart, nullptr, 0);
    Resume();
    TickUntilEnded();
    EXPECT_EQ(sink.PacketTimes(1).size(), 10u);
    EXPECT_EQ(qarn::test::ReadFile(path), before);
}

// A key frame past 2 GiB (the gap before it is a hole of the sparse file) is
// reached through its sidecar entry.
TEST_F(SourceFixture, SeekReachesAKeyFramePastTwoGiB)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None;
    // Covers the target 400, which lies after the last ordinary frame at 360.
    layout.durationOverride = 1000;
    writer = std::make_unique<QsfWriter>(layout);
    qsftest::AddFrames(*writer, 10, 3);
    const std::vector<uint8_t> file = writer->Build();
    QsfWriter far(layout);
    far.AddPacket(qsftest::Packet(400, true, qsftest::Payload(50, 7)));
    const std::vector<uint8_t> farBytes = far.Build();
    // A second recording is built just to cut a well-formed packet out of it. It has no index, so
    // everything from the first packet to the end is that one packet.
    const std::vector<uint8_t> farPacket(farBytes.begin() + far.FirstPacketOffset(), farBytes.end());

    // 16 bytes past 2^31, so an offset held in a signed 32-bit value would turn negative and the
    // seek would miss.
    const uint32_t farOffset = 0x80000010u;
    std::vector<uint8_t> sidecar = writer->BuildSidecar();
    // Appends a fifth entry, the offset followed by the time. The four written entries have
    // positions 0 to 3, so the seek to 400 must leave the cursor on 4.
    sidecar.resize(sidecar.size() + 8);
    qsftest::Put32(sidecar, sidecar.size() - 8, farOffset);
    qsftest::Put32(sidecar, sidecar.size() - 4, 400);
    const std::string path = WriteRecording("far", file, sidecar);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, farPacket.data(), farPacket.size(), farOffset), static_cast<ssize_t>(farPacket.size()));
    ::close(fd);

    ASSERT_TRUE(OpenAndStart(path));
    const uint8_t at400[5] = {0x90, 0x01, 0, 0, 1}; // time 400 in the block's host order, forwards
    Command(streamcmd::kPlay, at400);
    EXPECT_EQ(source.IndexCursor(), 4);
    source.OnTimer(); // the reading step, without starting the timer
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{400}));
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].dataLength, 50u);
    std::filesystem::remove(path);
}

TEST_F(SourceFixture, SidecarStandsInForAMissingDuration)
{
    QsfRecordingLayout layout = Layout(16);
    layout.closed = false;
    QsfWriter w(layout);
    qsftest::AddFrames(w, 10, 3);
    std::vector<uint8_t> sidecar = w.BuildSidecar();
    // Replaces the time of the last entry. A scan of the packets would give 360, so a duration of
    // 999 can have come just from the sidecar.
    qsftest::Put32(sidecar, sidecar.size() - 4, 999);
    source.Attach(&owner);
    // The sidecar is named with upper-case letters beside a lower-case recording.
    const std::string path = WriteRecording("sidecar", w.Build());
    qarn::test::WriteFile(path.substr(0, path.size() - 3) + "INX", Text(sidecar));
    ASSERT_EQ(source.Open(path), 1);
    EXPECT_EQ(source.Duration(), 999u);
}

TEST_F(SourceFixture, ForwardReadingEndsWithASentMessageAndANullRecord)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None; // the file ends with its last packet
    ASSERT_TRUE(OpenAndStart(MakeRecording(layout)));
    Command(streamcmd::kStart, nullptr, 0);
    Resume();
    TickUntilEnded();
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{0, 40, 80, 120, 160, 200, 240, 280, 320, 360}));
    // Start delivers the first frame hidden, and playback then shows it again, so the
    // demultiplexer completes 11 frames from 10.
    EXPECT_EQ(frames.frames.size(), 11u); // the first frame once more, not shown
    EXPECT_EQ(sink.Ends(), 1);
    EXPECT_EQ(owner.sent, (std::vector<uint32_t>{WM_SOURCE_END}));
    EXPECT_EQ(source.Notify(CQSFSource::kNotifyResume), 0);
}

TEST_F(SourceFixture, ZeroLengthAtTheGrowingEndSetsLiveEnd)
{
    QsfRecordingLayout layout = Layout(18);
    writer = std::make_unique<QsfWriter>(layout);
    qsftest::AddFrames(*writer, 4, 2);
    std::vector<uint8_t> file = writer->Build();
    // Cuts off the index block, 10 bytes and 8 for each entry: two key frames make 26 bytes. The
    // zeros put in its place read as a packet of length 0 right after the last frame, which the
    // source reports as the live end and not as the end of the file.
    const size_t block = file.size() - (10 + 8 * writer->Index().size());
    file.resize(block);
    file.insert(file.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(OpenAndStart(WriteRecording("live", file)));
    Command(streamcmd::kStart, nullptr, 0);
    Resume();
    TickUntilEnded();
    EXPECT_EQ(owner.liveEnd, 1);
    EXPECT_TRUE(owner.sent.empty());
    EXPECT_EQ(sink.PacketTimes(1).size(), 4u);
}

TEST_F(SourceFixture, SeekDeliversHiddenFramesUpToTheTarget)
{
    ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18), 10, 2)));
    // No tick follows: the command itself reads up to the target before it returns. The hidden
    // packets at time 0 are the first frame, delivered before the jump to key frame 120.
    Command(streamcmd::kStart, nullptr, 200);
    // Key frame 120, then 160 hidden, 200 shown; each frame in two fragments.
    EXPECT_EQ(sink.PacketTimes(0), (std::vector<uint32_t>{0, 0, 120, 120, 160, 160}));
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{200, 200}));
    // Counts frames and not packets: 120, 160 and 200 make 3, although six packets were read.
    // Taking the count clears it, so a second call gives -1 until another seek stores a new one.
    EXPECT_EQ(source.TakeFramesToTarget(), 3);
    EXPECT_EQ(source.TakeFramesToTarget(), -1);

    const uint8_t seekBefore[4] = {0, 0, 0, 0};
    Command(streamcmd::kSeek, seekBefore);
    EXPECT_EQ(source.IndexCursor(), 0);
    EXPECT_EQ(source.TakeFramesToTarget(), 0);
}

TEST_F(SourceFixture, TargetBeyondTheDurationReadsToTheLastPacket)
{
    ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18))));
    Command(streamcmd::kStart, nullptr, 100000);
    // No packet reaches the target time, so the last packet read is the one shown.
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{360}));
}

TEST_F(SourceFixture, BackwardPlayReadsKeyFrameGroupsAndReachesTheStartOnce)
{
    // The entry trace file gets a line per earlier entry, only because it exists.
    const auto trace = qarn::platform::Volumes::Instance().ResolvePath("C:\\adddataunit.txt");
    ASSERT_TRUE(trace);
    qarn::test::WriteFile(*trace, "");
    ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18))));
    Command(streamcmd::kStart, nullptr, 0);
    sink.records.clear();
    // A value other than 0, so that the reset to 0 during backward play can be seen.
    playState.entryChange = 7;
    // Play backwards from 360: the group of 360, then 240..320, 120..200, 0..80.
    const uint8_t args[5] = {0x68, 0x01, 0, 0, 0}; // 360, direction 0
    Command(streamcmd::kPlay, args);
    Resume();
    TickUntilEnded();
    // Groups run backwards in time while the packets inside a group run forwards, since the frames
    // between key frames need the key frame first. Four groups mean three moves to an earlier
    // entry, which is why the trace holds three lines.
    EXPECT_EQ(sink.PacketTimes(1),
              (std::vector<uint32_t>{360, 240, 280, 320, 120, 160, 200, 0, 40, 80}));
    EXPECT_EQ(std::count(owner.posted.begin(), owner.posted.end(), WM_SOURCE_BEGIN), 1);
    EXPECT_TRUE(source.IsEnded());
    EXPECT_EQ(source.Notify(CQSFSource::kNotifyResume), 0);
    EXPECT_EQ(source.GetLastKeyFlag(), 0);
    EXPECT_EQ(playState.entryChange, 0);
    EXPECT_EQ(source.ReadingMode(), kPlayBackward);
    EXPECT_EQ(qarn::test::ReadFile(*trace), "------------\n------------\n------------\n");
    std::filesystem::remove(*trace);
}

TEST_F(SourceFixture, KeyFrameSteppingEndsOnTheLastEntry)
{
    ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18))));
    Command(streamcmd::kStart, nullptr, 0);
    sink.records.clear();
    const uint8_t forwards[5] = {0, 0, 0, 0, 1};
    Command(streamcmd::kStep, forwards);
    Resume();
    for (int i = 0; i < 3; ++i)
        timers.Tick();
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{0, 120, 240}));
    // The cursor moves on after each key frame shown. Reaching entry 3, the last one, ends the
    // file without showing 360.
    EXPECT_EQ(source.IndexCursor(), 3);
    EXPECT_TRUE(source.IsEnded());
    EXPECT_EQ(std::count(owner.posted.begin(), owner.posted.end(), WM_SOURCE_END), 1);

    sink.records.clear();
    const uint8_t backwards[5] = {0x68, 0x01, 0, 0, 0};
    Command(streamcmd::kStep, backwards);
    // A skip count of 1 passes over one entry per step: from 360 at entry 3 to 120 at entry 1.
    // Another such step would land before the first entry, and the cursor stands at 0 instead.
    source.SetSkipCount(1);
    Resume();
    timers.Tick();
    EXPECT_EQ(sink.PacketTimes(1), (std::vector<uint32_t>{360, 120}));
    EXPECT_EQ(source.IndexCursor(), 0);
}

// Fast forward from a moment: the key frames after it, never the one before
// it (already shown); past the last key frame the file ends at once, so the
// next file follows instead of a step back.
TEST_F(SourceFixture, KeyFrameSteppingForwardsShowsOnlyKeyFramesAfterTheMoment)
{
    struct Case {
        uint32_t from;
        std::vector<uint32_t> shown;
    };
    // A start exactly on key frame 0 includes it, while 1 begins with 120. From 300 the last key
    // frame is still ahead and is shown. From 361 and 380 nothing is left.
    const Case cases[] = {{0, {0, 120, 240}}, {1, {120, 240}}, {300, {360}}, {361, {}}, {380, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18))));
        Command(streamcmd::kStart, nullptr, 0);
        sink.records.clear();
        owner.posted.clear();
        uint8_t forwards[5] = {0, 0, 0, 0, 1};
        std::memcpy(forwards, &c.from, sizeof c.from);
        Command(streamcmd::kStep, forwards);
        // With no key frame ahead the command itself has already ended the source, and there is
        // nothing to resume.
        if (!source.IsEnded())
            Resume();
        for (int i = 0; i < 4 && !source.IsEnded(); ++i)
            timers.Tick();
        EXPECT_EQ(sink.PacketTimes(1), c.shown);
        EXPECT_TRUE(source.IsEnded());
        EXPECT_EQ(std::count(owner.posted.begin(), owner.posted.end(), WM_SOURCE_END), 1);
        // The fixture's source is used again for the next case, so it is stopped first.
        source.Stop();
    }
}

// The site may stop the source from inside the record callback: the reading
// step ends there, on every reading path, without touching the emptied index.
struct StopInsideCallback {
    const char* name;
    uint32_t command;     // streamcmd::kPlay or streamcmd::kStep
    uint8_t args[5];      // time (host order) and direction
    uint32_t stopAtTime;  // the shown packet whose delivery stops the source
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const StopInsideCallback& c, std::ostream* out)
{
    *out << c.name;
}

class StopFromCallback : public SourceFixture, public testing::WithParamInterface<StopInsideCallback> {};

TEST_P(StopFromCallback, EndsTheReadingStepAtOnce)
{
    struct StoppingSink : RecordingSink {
        CQSFFileSource3* source = nullptr;
        uint32_t stopAt = 0;
        int OnRecord(std::vector<uint8_t>&& record, int code, int show) override
        {
            // Decided before the record is moved into the base class, since its time can no longer
            // be read from it afterwards. The base call comes before Stop so that the stopping
            // packet is itself recorded.
            const bool stopHere = code == CQSFSource::kCodePacket && show == 1 &&
                                  Delivered{code, show, record}.Time() == stopAt;
            RecordingSink::OnRecord(std::move(record), code, show);
            if (stopHere)
                source->Stop();
            return 1;
        }
    } stopping;
    const StopInsideCallback& c = GetParam();
    stopping.source = &source;
    stopping.stopAt = c.stopAtTime;
    ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18), 10, 2)));
    Command(streamcmd::kStart, nullptr, 0);
    // Starting again puts the stopping sink in place of the plain one. What the start command
    // delivered went to the plain sink and cannot set off the stop.
    source.Start(&stopping, 0);
    stopping.records.clear();
    Command(c.command, c.args);
    Resume();
    // OnTimer is called directly because Stop ends the timer and a tick would no longer reach the
    // source. The calls after the stop must read nothing.
    for (int i = 0; i < 5; ++i)
        source.OnTimer();
    EXPECT_TRUE(source.IsEnded());
    EXPECT_FALSE(source.IsTimerRunning());
    EXPECT_TRUE(source.Index().entries.empty());
    // Nothing is read after the stop: the stopping packet is the last one.
    ASSERT_FALSE(stopping.records.empty());
    EXPECT_EQ(stopping.records.back().code, CQSFSource::kCodePacket);
    EXPECT_EQ(stopping.records.back().Time(), c.stopAtTime);
    // A stop asked for by the caller is silent: no null record, and no end message posted.
    EXPECT_EQ(stopping.Ends(), 0);
    EXPECT_EQ(std::count(owner.posted.begin(), owner.posted.end(), WM_SOURCE_END), 0);
}

// The first four argument bytes are the time, low byte first: 0x68, 0x01 is 360, 0xA0 is 160 and
// 0xF0 is 240. ForwardToTarget stops on the shown frame after the hidden key frame 120. Backward
// begins in the group of 240 and stops in the one before it, at 120.
INSTANTIATE_TEST_SUITE_P(
    ReadingPaths, StopFromCallback,
    testing::Values(StopInsideCallback{"StepForward", streamcmd::kStep, {0, 0, 0, 0, 1}, 0},
                    StopInsideCallback{"StepBackward", streamcmd::kStep, {0x68, 0x01, 0, 0, 0}, 360},
                    StopInsideCallback{"Forward", streamcmd::kPlay, {0, 0, 0, 0, 1}, 40},
                    StopInsideCallback{"ForwardToTarget", streamcmd::kPlay, {0xA0, 0, 0, 0, 1}, 160},
                    StopInsideCallback{"BackwardAtTarget", streamcmd::kPlay, {0x68, 0x01, 0, 0, 0}, 360},
                    StopInsideCallback{"Backward", streamcmd::kPlay, {0xF0, 0, 0, 0, 0}, 120}),
    [](const testing::TestParamInfo<StopInsideCallback>& info) { return std::string(info.param.name); });

TEST_F(SourceFixture, PauseAfterTheEndIsRefusedAndStopEndsTheTimer)
{
    ASSERT_TRUE(OpenAndStart(MakeRecording(Layout(18))));
    Command(streamcmd::kStart, nullptr, 0);
    EXPECT_TRUE(source.IsTimerRunning());
    Resume();
    TickUntilEnded();
    const uint8_t pause = 0;
    const uint8_t* bytes = nullptr;
    int length = 0;
    // Built by hand because the Command helper insists on 1, while a pause after the end must
    // return 0 and leave the source not paused.
    builder.Build(streamcmd::kPause, &pause, bytes, length);
    EXPECT_EQ(source.Command(bytes, static_cast<size_t>(length), 0), 0);
    EXPECT_FALSE(source.IsPaused());
    source.Stop();
    EXPECT_FALSE(source.IsTimerRunning());
    EXPECT_EQ(timers.LiveTimers(), 0u);
}

TEST_F(SourceFixture, FileBeingWrittenTakesItsDurationFromTheIndex)
{
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::Sidecar;
    writer = std::make_unique<QsfWriter>(layout);
    qsftest::AddFrames(*writer, 10, 3);
    const std::string path = WriteRecording("writing", writer->Build(), writer->BuildSidecar());
    // This descriptor plays the recording program. Linux grants no read lease on a file that is
    // open for writing, so it must stay open until the last check.
    const int writerFd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writerFd, 0);
    source.Attach(&owner);
    ASSERT_EQ(source.Open(path), 1);
    if (!source.IsBeingWritten()) {
        ::close(writerFd);
        GTEST_SKIP() << "leases are not available here";
    }
    EXPECT_EQ(source.Duration(), 360u);
    // Beyond the last key frame a file being written seeks to the one before.
    const uint8_t far[4] = {0, 0, 0x10, 0};
    Command(streamcmd::kSeek, far);
    EXPECT_EQ(source.IndexCursor(), 2);
    ::close(writerFd);
}

// A sink that takes every block, or one that only looks at it (the source
// then fills the same storage again): either way each packet arrives whole,
// byte for byte as the file holds it, however the sizes change.
class PacketStorage : public SourceFixture, public testing::WithParamInterface<bool> {};

TEST_P(PacketStorage, PacketsArriveAsTheFileHoldsThem)
{
    struct TakingSink : IQsfSourceSink {
        bool takes = false;
        std::vector<std::vector<uint8_t>> shown;
        int OnRecord(std::vector<uint8_t>&& record, int code, int show) override
        {
            // Hidden packets are left out, so the repeated first frame does not appear among the
            // results.
            if (code != CQSFSource::kCodePacket || !show)
                return 1;
            if (takes)
                shown.push_back(std::move(record));
            else
                shown.push_back(record);
            return 1;
        }
    } taking;
    taking.takes = GetParam();
    QsfRecordingLayout layout = Layout(18);
    layout.index = QsfIndexPlacement::None;
    QsfWriter recording(layout);
    // Long and short packets alternate, so storage that is filled again has to shrink and grow.
    // Each frame is filled with its own value, i + 1, so bytes left over from an earlier packet
    // would show up in the comparison.
    const size_t sizes[] = {3000, 20, 500, 20, 4000, 7, 7, 1500, 60, 2500};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        QsfPacketFields frame;
        frame.time = static_cast<uint32_t>(i) * 40;
        frame.keyFrame = i % 3 == 0;
        frame.payload.assign(sizes[i], static_cast<uint8_t>(i + 1));
        // The 4000-byte frame is split into three packets. The expected list is therefore built
        // from packet offsets and not from frames.
        ASSERT_TRUE(recording.AddFrame(frame, i == 4 ? 3 : 1));
    }
    const std::vector<uint8_t> bytes = recording.Build();
    std::vector<std::vector<uint8_t>> expected;
    for (const uint32_t offset : recording.PacketOffsets()) {
        // The first two bytes of a packet are its length, low byte first, and that length includes
        // the head.
        const size_t length = bytes[offset] | size_t(bytes[offset + 1]) << 8;
        expected.emplace_back(bytes.begin() + offset, bytes.begin() + offset + length);
    }
    source.Attach(&owner);
    ASSERT_EQ(source.Open(WriteRecording("storage", bytes)), 1);
    ASSERT_EQ(source.Start(&taking, 0), 1);
    Command(streamcmd::kStart, nullptr, 0);
    Resume();
    TickUntilEnded();
    EXPECT_EQ(taking.shown, expected);
}

INSTANTIATE_TEST_SUITE_P(SinkTakesOrLeaves, PacketStorage, testing::Bool());

} // namespace
