// Routing and reassembly of the demultiplexer.

#include "Viewer/playback/QsfDemux.h"
#include "Harness.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>

namespace {

using qsftest::Layout;
using qsftest::Payload;

// A demultiplexer fed by a recording that the test builds packet by packet.
class DemuxFixture : public testing::Test {
protected:
    // Writes the recording, opens the demultiplexer on the two collectors and then feeds
    // everything before the first packet as the header. Open has to come before Feed. With
    // feedHeader false the demultiplexer is open but knows no stream properties yet.
    void Build(QsfRecordingLayout layout, const std::function<void(QsfWriter&)>& add, bool feedHeader = true)
    {
        writer = std::make_unique<QsfWriter>(std::move(layout));
        add(*writer);
        file = writer->Build();
        demux.Open(&frames, &audio, nullptr);
        if (feedHeader) {
            std::vector<uint8_t> header(file.begin(), file.begin() + writer->FirstPacketOffset());
            demux.Feed(header.data(), header.size(), nullptr, 1);
        }
    }
    // A packet starts with its length as two little-endian bytes: 0x2C, 0x01 gives 300. The buffer
    // handed over is a copy, so file stays intact and a packet can be fed again or out of order.
    int FeedPacket(size_t i)
    {
        const uint32_t at = writer->PacketOffsets()[i];
        const size_t length = file[at] | file[at + 1] << 8;
        // A value the tests never expect, so a call that leaves the result unset shows up.
        int result = 99;
        demux.FeedPacket(std::vector<uint8_t>(file.begin() + at, file.begin() + at + length), &result, 1);
        return result;
    }
    void FeedAll()
    {
        for (size_t i = 0; i < writer->PacketOffsets().size(); ++i)
            FeedPacket(i);
    }

    // Kept after Build because FeedPacket and the tests need its packet offsets.
    std::unique_ptr<QsfWriter> writer;
    std::vector<uint8_t> file;
    CQSFDemux demux;
    FrameCollector frames;
    AudioCollector audio;
};

TEST_F(DemuxFixture, ThreeFragmentsQueueOneFrameAfterTheThird)
{
    Build(Layout(18), [](QsfWriter& w) { w.AddFrame(qsftest::Packet(40, true, Payload(900, 1)), 3); });
    EXPECT_EQ(FeedPacket(0), 0);
    EXPECT_EQ(FeedPacket(1), 0);
    EXPECT_TRUE(frames.frames.empty());
    // Two of three fragments are in, so the frame is still open; the results are 0 until the
    // fragment that completes it returns 1.
    EXPECT_FALSE(demux.IsFrameComplete());
    EXPECT_EQ(FeedPacket(2), 1);
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].time, demux.GetStartTime() + 40);
    EXPECT_TRUE(frames.frames[0].keyFrame);
}

TEST_F(DemuxFixture, OverflowingFragmentDiscardsTheHalfBuiltFrame)
{
    Build(Layout(18), [](QsfWriter& w) { w.AddFrame(qsftest::Packet(0, true, Payload(900, 1)), 3); });
    // The fragments together carry 900 bytes but the frame now claims 400. The frame is thrown
    // away as a whole, and afterwards none counts as pending.
    qsftest::Put32(file, writer->PacketOffsets()[0] + 9, 400); // frame size below what the fragments carry
    FeedAll();
    EXPECT_TRUE(frames.frames.empty());
    EXPECT_TRUE(demux.IsFrameComplete());
}

TEST_F(DemuxFixture, FirstFragmentWithHugeFrameSizeIsRefused)
{
    Build(Layout(18), [](QsfWriter& w) { w.AddFrame(qsftest::Packet(0, true, Payload(900, 1)), 3); });
    // The claimed size is 4294967295 bytes. With the first fragment refused, the two after it have
    // no frame to join, so nothing comes out.
    qsftest::Put32(file, writer->PacketOffsets()[0] + 9, 0xFFFFFFFF);
    FeedAll();
    EXPECT_TRUE(frames.frames.empty());
}

TEST_F(DemuxFixture, UnfragmentedFrameDropsTheHalfBuiltOne)
{
    // Packets 0 to 2 are the fragments of the first frame, packet 3 is a complete frame of 50
    // bytes.
    Build(Layout(18), [](QsfWriter& w) {
        w.AddFrame(qsftest::Packet(0, true, Payload(900, 1)), 3);
        w.AddPacket(qsftest::Packet(40, false, Payload(50, 2)));
    });
    FeedPacket(0);
    FeedPacket(1);
    // The complete frame arrives while the other is still open; it must come out alone, without
    // the bytes collected so far.
    FeedPacket(3);
    FeedPacket(2); // the orphan last fragment starts nothing
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].dataLength, 50u);
}

TEST_F(DemuxFixture, PacketsBeforeTheVideoPropertyGoNowhere)
{
    // The header is held back, so the packet cannot be matched to a video stream and is ignored
    // with result 0.
    Build(Layout(18), [](QsfWriter& w) { w.AddPacket(qsftest::Packet(0, true, Payload(10, 1))); },
          false);
    EXPECT_EQ(FeedPacket(0), 0);
    EXPECT_TRUE(frames.frames.empty());
}

TEST_F(DemuxFixture, KeyFrameDroppingKeepsOneOfEveryIntervalPlusOne)
{
    Build(Layout(18), [](QsfWriter& w) { qsftest::AddFrames(w, 6, 1); });
    demux.SetDropEnabled(true);
    // An interval of 2 lets one key frame in three through: those at 40 and 160 pass, 120 apart.
    demux.SetDropInterval(2);
    FeedAll();
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_EQ(frames.frames[0].time - demux.GetStartTime(), 40u); // the first is dropped, the next passes
    EXPECT_EQ(frames.frames[1].time - demux.GetStartTime(), 160u);
}

// A dropped key frame takes all its fragments with it: none of them joins a
// frame left unfinished before it, and only its first fragment counts.
TEST_F(DemuxFixture, DroppedKeyFrameTakesItsFragmentsWithIt)
{
    Build(Layout(18), [](QsfWriter& w) {
        w.AddFrame(qsftest::Packet(0, false, Payload(900, 1)), 3);  // packets 0-2; the last is lost
        w.AddFrame(qsftest::Packet(40, true, Payload(900, 2)), 3);  // packets 3-5, dropped
        w.AddFrame(qsftest::Packet(80, true, Payload(900, 3)), 3);  // packets 6-8, passes
        w.AddFrame(qsftest::Packet(120, true, Payload(900, 4)), 3); // packets 9-11, dropped
        w.AddPacket(qsftest::Packet(160, false, Payload(50, 5)));  // packet 12
    });
    demux.SetDropEnabled(true);
    // With interval 1 every second key frame passes: 40 is dropped, 80 passes, 120 is dropped. The
    // frames at 0 and 160 are no key frames and do not take part in the count.
    demux.SetDropInterval(1);
    // Packet 2 is left out, so the frame at 0 is still open when the dropped key frame begins;
    // packets 4 and 5 must not be added to it.
    for (const size_t i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        FeedPacket(i);
    std::vector<uint32_t> times;
    for (const QsfMediaBlock& frame : frames.frames)
        times.push_back(frame.time - demux.GetStartTime());
    EXPECT_EQ(times, (std::vector<uint32_t>{80, 160}));
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_EQ(frames.frames[0].dataLength, 900u);
    // Equal content shows that the frame was built from packets 6 to 8 alone.
    EXPECT_EQ(frames.frames[0].block, Payload(900, 3));
    EXPECT_TRUE(demux.IsFrameComplete());
}

TEST_F(DemuxFixture, AudioRoutingAndSetUp)
{
    QsfRecordingLayout layout = Layout(16);
    const qsf::Guid g711 = qsf::MakeGuid(0x11, 0, 0, {});
    layout.audio = QsfAudioLayout{g711, 2, 800, 1, ""};
    // Has to be set before Build, which feeds the header and thereby triggers the audio set-up. As
    // the decoder already matches the recording, no second set-up may follow.
    audio.hasDecoder = true;
    audio.decoder = g711;
    Build(layout, [](QsfWriter& w) {
        w.AddPacket(qsftest::Packet(10, false, Payload(40, 1), 2));
        w.AddPacket(qsftest::Packet(20, false, Payload(40, 1), 5));
    });
    EXPECT_EQ(audio.initializations, 0) << "same decoder: audio not restarted";
    EXPECT_EQ(FeedPacket(0), CQSFDemux::kPacketAudio);
    // The first packet carries the number 2 given in the audio layout and goes to audio; 5 belongs
    // to no stream and is ignored.
    EXPECT_EQ(FeedPacket(1), 0);
    ASSERT_EQ(audio.packets.size(), 1u);
    EXPECT_EQ(audio.packets[0].dataLength, 40u);

    demux.SetAudioEnabled(false);
    // The same packet is fed again, now with audio off: it is dropped, and the number of packets
    // stays at 1.
    EXPECT_EQ(FeedPacket(0), 0);
    EXPECT_EQ(audio.packets.size(), 1u);
}

TEST_F(DemuxFixture, MakerH264CarriesItsSoundAsVideo)
{
    QsfRecordingLayout layout = Layout(16);
    layout.videoGuid = qsf::kMakerH264Guid;
    layout.audio = QsfAudioLayout{qsf::MakeGuid(0x22, 0, 0, {}), 1, 800, 1, ""};
    Build(layout, [](QsfWriter& w) { w.AddPacket(qsftest::Packet(10, false, Payload(40, 1), 1)); });
    EXPECT_EQ(audio.initializations, 1);
    // The packet's number 1 is that of the audio layout, yet with this video format it is queued
    // as a frame and returns 1. The header still sets up the audio once.
    EXPECT_EQ(FeedPacket(0), 1);
    EXPECT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(demux.GetVideoCodecKind(), 5);
}

TEST_F(DemuxFixture, HeaderWalkStopsAtBadObjectLengths)
{
    // 4 is too short to cover even the object's own length field, which starts at byte 4; 0x7000 =
    // 28672 reaches past the end of the header.
    for (const uint32_t length : {4u, 0x7000u}) {
        Build(Layout(18), [](QsfWriter&) {}, false);
        // The first object starts at 8 and has its length four bytes in, at 12. Start plus length
        // gives the next object, whose length field is overwritten the same way.
        const size_t video = 8 + (file[12] | file[13] << 8);
        qsftest::Put32(file, video + 4, length);
        std::vector<uint8_t> header(file.begin(), file.begin() + writer->FirstPacketOffset());
        EXPECT_EQ(demux.Feed(header.data(), header.size(), nullptr, 1), CQSFDemux::kFeedStopped) << length;
    }
}

// Export and the motion search read the kept video property's texts after
// packets were parsed; packet texts must not show through them.
TEST_F(DemuxFixture, KeptHeaderTextsOutliveLaterRecords)
{
    QsfRecordingLayout layout = Layout(18);
    layout.videoGuid = qsf::MakeGuid(0x11, 0, 0, {});
    layout.videoText1 = "cam";
    layout.videoText2 = " ";
    layout.audio = QsfAudioLayout{qsf::MakeGuid(0x22, 0, 0, {}), 1, 800, 1, "mic"};
    Build(layout, [](QsfWriter& w) {
        QsfPacketFields packet = qsftest::Packet(0, true, Payload(20, 1));
        // These texts differ from the header's, so a kept property that pointed into the packet's
        // data would show it in the checks below.
        packet.text1 = "packet one";
        packet.text2 = "Zpacket two";
        w.AddPacket(packet);
    });
    FeedAll();
    ASSERT_EQ(frames.frames.size(), 1u);
    const QsfVideoProperty& video = demux.Objects().videoProperty;
    ASSERT_EQ(video.text2.length, 1);
    // Stops the test before the pointer is used in the next line.
    ASSERT_NE(video.text2.text, nullptr);
    EXPECT_EQ(video.text2.text[0], ' ');
    // The string is built from pointer and length, so the check does not rely on a terminating
    // zero.
    EXPECT_EQ(std::string(video.text1.text, video.text1.length), "cam");
    const QsfAudioProperty& audioProperty = demux.Objects().audioProperty;
    EXPECT_EQ(std::string(audioProperty.text.text, audioProperty.text.length), "mic");
    EXPECT_TRUE(demux.IsStreamKind2());
    EXPECT_EQ(demux.GetVideoCodecKind(), 2);

    demux.Reset();
    // Reset clears the kept pointers, so whoever still needs the texts has to copy them before.
    EXPECT_EQ(demux.Objects().videoProperty.text2.text, nullptr);
    EXPECT_EQ(demux.Objects().videoProperty.cells, nullptr);
}

TEST(QsfDemux, SplitFlagMarksThePacket)
{
    uint8_t packet[9] = {9, 0, 0x80};
    // The mark is the bit 0x10 in the third byte; 0x80, which was already set, must stay, giving
    // 0x90.
    CQSFDemux::MarkKeyFrame(packet);
    EXPECT_EQ(packet[2], 0x90);
}

} // namespace
