/*
 * Drives the audio player from Init through Decode and Play and compares the bytes the output has
 * played with what was put in. Decode queues a packet's sound, Play starts the ring, and each Tick
 * moves the fake clock and refills the ring. Playback begins with one chunk of silence, 120 ms, so
 * expected sound starts after that many bytes. Other tests cover the time reported to the audio
 * clock and the states of mute, hold, shutdown and failed initialisation.
 */
#include "AudioTestSupport.h"

#include <algorithm>
#include <ostream>

using namespace qarn::audio;
using namespace qarn::audio::test;

namespace {

// The last three fields are byte counts for 16-bit samples; playedRate is the rate the output
// really opens with, which can differ from the one asked for.
struct RingCase {
    uint32_t rate;
    uint32_t channels;
    uint32_t playedRate;
    uint32_t ring;
    uint32_t chunk;
    uint32_t jumpLimit;
};

// Test names carry the format, not the bytes of the case.
void PrintTo(const RingCase& c, std::ostream* out)
{
    *out << c.rate << "Hz" << c.channels << "ch";
}

class RingSizeTest : public AudioFixture, public ::testing::WithParamInterface<RingCase> {};

} // namespace

TEST_P(RingSizeTest, OpensTheRingForTheFormat)
{
    const RingCase c = GetParam();
    ASSERT_EQ(player.Init(kRawPcmGuid, c.rate, c.channels), 1);
    CSoundOutput& output = player.Output();
    EXPECT_EQ(output.Buffer()->Format().samplesPerSec, c.playedRate);
    EXPECT_EQ(output.Buffer()->Format().channels, c.channels);
    EXPECT_EQ(output.GetRingSize(), c.ring);
    EXPECT_EQ(output.GetChunkSize(), c.chunk);
    EXPECT_EQ(output.GetJumpLimit(), c.jumpLimit);
    EXPECT_EQ(output.GetState(), CSoundOutput::kReady);
    EXPECT_EQ(output.GetWritePosition(), c.chunk) << "one chunk of silence ahead of the cursor";
}

// The ring holds 4 seconds, a chunk 120 ms and the jump limit two chunks. At 8000 Hz mono a second
// is 16,000 bytes, which gives 64,000, 1,920 and 3,840. The rate 11020 is played as 11025, so its
// sizes equal those of the next row.
INSTANTIATE_TEST_SUITE_P(Formats, RingSizeTest,
                         ::testing::Values(RingCase{8000, 1, 8000, 64000, 1920, 3840},
                                           RingCase{11020, 1, 11025, 88200, 2646, 5292},
                                           RingCase{11025, 1, 11025, 88200, 2646, 5292},
                                           RingCase{16000, 1, 16000, 128000, 3840, 7680},
                                           RingCase{44100, 2, 44100, 705600, 21168, 42336}));

TEST_F(AudioFixture, RawPcmPlaysWithoutADecoder)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    EXPECT_FALSE(player.IsDecoderOpen());
    EXPECT_TRUE(messages.empty());
    const auto ramp = Ramp(800, 1);
    // Queued before Play, so the ramp follows the opening silence directly, without an underrun
    // between them.
    player.Decode(Packet(ramp, 5000));
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.Output().GetState(), CSoundOutput::kPlaying);
    Tick(20); // 600 ms: the silence chunk (120 ms), the ramp (100 ms), underrun silence
    const auto played = Played();
    // 600 ms at 16 bytes per ms are 9,600 bytes: 1,920 of silence, 1,600 of ramp up to 3,520, and
    // the rest must be zero rather than old ring contents.
    ASSERT_EQ(played.size(), 9600u);
    EXPECT_EQ(std::vector<uint8_t>(played.begin(), played.begin() + 1920), std::vector<uint8_t>(1920, 0));
    EXPECT_EQ(std::vector<uint8_t>(played.begin() + 1920, played.begin() + 3520), ramp);
    EXPECT_TRUE(std::all_of(played.begin() + 3520, played.end(), [](uint8_t b) { return b == 0; }));
}

// The samples are compared exactly where they are given; sampleCount has to be set in either case,
// because it fixes how much is cut from the played sound.
struct CodingCase {
    const char* name;
    NorvatCodecGuid guid;
    std::vector<uint8_t> payload;
    std::vector<int16_t> samples; // empty: only the count is checked
    size_t sampleCount;
};

void PrintTo(const CodingCase& c, std::ostream* out)
{
    *out << c.name;
}

class CodingTest : public AudioFixture, public ::testing::WithParamInterface<CodingCase> {};

TEST_P(CodingTest, PacketsDecodeThroughTheCodecLibrary)
{
    const CodingCase& c = GetParam();
    ASSERT_EQ(player.Init(QsfGuid(c.guid), 8000, 1), 1);
    EXPECT_TRUE(player.IsDecoderOpen());
    player.Decode(Packet(c.payload, 100));
    ASSERT_EQ(player.Output().QueuedBlocks(), 1);
    player.Play();
    Tick(10);
    const auto played = Samples(Played());
    ASSERT_GE(played.size(), 960 + c.sampleCount);
    // The opening silence of 1,920 bytes is 960 samples, so the decoded sound starts at index 960.
    const std::vector<int16_t> decoded(played.begin() + 960, played.begin() + 960 + c.sampleCount);
    if (!c.samples.empty()) {
        EXPECT_EQ(decoded, c.samples);
    }
    EXPECT_EQ(player.Output().QueuedBlocks(), 0);
}

// Mu-law bytes 0x00 and 0x80 are the two extremes and 0xFF is zero. The G.723.1 byte marks an
// untransmitted frame, which still stands for 240 samples of 30 ms; their values are left to the
// decoder, so only the count is checked.
INSTANTIATE_TEST_SUITE_P(
    Codings, CodingTest,
    ::testing::Values(CodingCase{"Adpcm", kAdpcmAudioGuid, {0x80, 0x08, 0x00, 0x00, 0x00}, {8, 8}, 2},
                      CodingCase{"MuLaw", kMuLawAudioGuid, {0x00, 0x80, 0xFF}, {-32124, 32124, 0}, 3},
                      CodingCase{"G7231Untransmitted", kG7231AudioGuid, {0x03}, {}, 240}),
    [](const ::testing::TestParamInfo<CodingCase>& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, MakerStreamSoundPlaysAt16kHzFromPcmBlocks)
{
    // The 8000 asked for is overridden: this stream type is played at 16 kHz whatever rate Init is
    // given.
    ASSERT_EQ(player.Init(qsf::kMakerH264Guid, 8000, 1), 1);
    EXPECT_EQ(player.Output().Buffer()->Format().samplesPerSec, 16000u);
    EXPECT_TRUE(player.IsDecoderOpen());
    const auto ramp = Ramp(320, 1); // 20 ms at 16 kHz
    player.Decode(Packet(ramp, 60000));
    player.Play();
    Tick(5);
    const auto played = Played();
    // At 16 kHz the 120 ms of silence take 3,840 bytes, and the 320 samples add 640, up to 4,480.
    // Five ticks play 150 ms, or 4,800 bytes, which is enough.
    ASSERT_GE(played.size(), 3840u + 640u);
    EXPECT_EQ(std::vector<uint8_t>(played.begin() + 3840, played.begin() + 4480), ramp);
}

TEST_F(AudioFixture, MakerStreamStartsTheRingOverWhenQueuedSoundExceedsTheBlockTime)
{
    ASSERT_EQ(player.Init(qsf::kMakerH264Guid, 16000, 1), 1);
    player.Decode(Packet(Ramp(1600, 1), 100)); // 100 ms of sound stamped 100 ms
    // Subtracting 220 from a block time of 100 would wrap below zero in unsigned arithmetic. The
    // ring goes back to its single chunk of silence instead, and the clock takes the block's own
    // time.
    player.Play(); // the silence chunk (120 ms) and the block: 220 ms queued > 100
    EXPECT_EQ(audioTime.load(), 100u);
    EXPECT_EQ(player.Output().GetWritePosition(), player.Output().GetChunkSize());
}

TEST_F(AudioFixture, HeardTimeIsTheBlockTimeLessWhatIsQueued)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    player.Decode(Packet(Ramp(800, 1), 100000));
    player.Play(); // 1,920 bytes of silence and 1,600 of sound: 220 ms
    // 3,520 queued bytes at 16 per ms are 220 ms, so the sound heard now belongs to 99,780, not to
    // the block's 100,000.
    EXPECT_EQ(audioTime.load(), 100000u - 220u);
    EXPECT_EQ(player.Output().GetHeardTime(), 100000u - 220u);
    // An added delay counts like queued sound and moves the heard time back further, to 99,750.
    player.Output().AddDelay(30);
    EXPECT_EQ(player.Output().GetHeardTime(), 100000u - 250u);
}

TEST_F(AudioFixture, DisabledClockIsNotWritten)
{
    enabled = 0;
    // Any value that playback wouldn't produce will do; finding it unchanged shows that the clock
    // was never written.
    audioTime = 7;
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    player.Decode(Packet(Ramp(800, 1), 100000));
    player.Play();
    EXPECT_EQ(audioTime.load(), 7u);
}

TEST_F(AudioFixture, FailedOutputClosesTheDecoderButKeepsRawPcmQueued)
{
    // A failed output also closes the decoder that Init had to open for coded sound, so later
    // coded packets have nothing to decode them. Raw PCM needs no decoder and reaches the queue
    // even without an output.
    EXPECT_EQ(player.Init(QsfGuid(kAdpcmAudioGuid), 8000, 3), 0) << "three channels have no output";
    EXPECT_FALSE(player.IsDecoderOpen());
    player.Decode(Packet({0x80, 0x08, 0x00, 0x00, 0x00}, 1));
    EXPECT_EQ(player.Output().QueuedBlocks(), 0) << "coded packets are dropped";

    EXPECT_EQ(player.Init(kRawPcmGuid, 8000, 3), 0);
    player.Decode(Packet(Ramp(6, 1), 1));
    EXPECT_EQ(player.Output().QueuedBlocks(), 1) << "raw PCM is still queued";
    player.ClearQueue();
    EXPECT_EQ(player.Output().QueuedBlocks(), 0);
}

TEST_F(AudioFixture, StoppedPlayerAndBrokenPacketsQueueNothing)
{
    player.Decode(Packet(Ramp(10, 1), 1));
    EXPECT_EQ(player.Output().QueuedBlocks(), 0) << "never initialised";
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    QsfMediaBlock broken = Packet(Ramp(10, 1), 1);
    // The block has 24 bytes, 4 of header and 20 of sound, so 100 bytes from offset 4 would read
    // far beyond it.
    broken.dataLength = 100; // past the block
    player.Decode(std::move(broken));
    EXPECT_EQ(player.Output().QueuedBlocks(), 0);
    player.Shutdown();
    EXPECT_TRUE(player.IsStopped());
    player.Decode(Packet(Ramp(10, 1), 1));
    EXPECT_EQ(player.Output().QueuedBlocks(), 0);
    EXPECT_EQ(player.Output().GetState(), CSoundOutput::kNotCreated);
}

TEST_F(AudioFixture, MuteKeepsTheVolumeForUnmute)
{
    ASSERT_EQ(player.Init(QsfGuid(kMuLawAudioGuid), 8000, 1), 1);
    player.SetVolume(-600);
    player.Play();
    player.Decode(Packet({0x00}, 1));
    EXPECT_TRUE(player.IsPlaying());
    player.Mute();
    int32_t volume = 0;
    player.Output().Buffer()->GetVolume(&volume);
    // Mute sets the output to -10000 but leaves the player's own volume alone, which is what
    // Unmute restores.
    EXPECT_EQ(volume, -10000);
    EXPECT_FALSE(player.IsPlaying()) << "a silent output is not playing";
    player.SetVolume(-1200); // kept while muted
    player.Output().Buffer()->GetVolume(&volume);
    EXPECT_EQ(volume, -10000);
    player.Unmute();
    player.Output().Buffer()->GetVolume(&volume);
    // Unmute applies the volume set last, -1200, not the -600 that was in force when Mute was
    // called.
    EXPECT_EQ(volume, -1200);
    EXPECT_TRUE(player.IsPlaying());
    player.Hold();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioFixture, HoldStopsAndResumeRestartsFromAnEmptyRing)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    player.Play();
    // Lets the play cursor move 90 ms, so that finding it at 0 after Hold proves a rewind.
    Tick(3);
    player.Hold();
    EXPECT_TRUE(player.IsHeld());
    EXPECT_EQ(player.Output().GetState(), CSoundOutput::kReady);
    // Starts at 1 so that a call that wrote nothing would fail the check for 0.
    uint32_t play = 1;
    player.Output().Buffer()->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    player.Hold(); // already held: nothing
    player.Resume();
    EXPECT_FALSE(player.IsHeld());
    EXPECT_EQ(player.Output().GetState(), CSoundOutput::kPlaying);
    player.Hold();
    // Play releases a hold by itself, without a Resume before it.
    EXPECT_TRUE(player.Play());
    EXPECT_FALSE(player.IsHeld());
}
