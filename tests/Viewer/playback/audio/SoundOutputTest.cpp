#include "AudioTestSupport.h"
#include "Platform/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

using namespace qarn::audio;
using namespace qarn::audio::test;

TEST_F(AudioFixture, EmptyQueueGetsOneChunkOfSilencePerStep)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    CSoundOutput& output = player.Output();
    player.Play(); // one chunk queued, nothing to play: a second chunk of silence
    EXPECT_TRUE(output.IsUnderrun());
    EXPECT_EQ(output.GetWritePosition(), 3840u);
    Tick(); // 3,360 bytes queued: more than a chunk
    EXPECT_EQ(output.GetWritePosition(), 3840u);
    Tick(3); // 1,920 queued: one more chunk
    EXPECT_EQ(output.GetWritePosition(), 5760u);
    Tick(); // 3,360 queued
    EXPECT_EQ(output.GetWritePosition(), 5760u);
    player.Decode(Packet(Ramp(80, 1), 1));
    Tick();
    EXPECT_FALSE(output.IsUnderrun());
    EXPECT_EQ(output.GetWritePosition(), 5920u);
}

namespace {

struct JumpCase {
    uint32_t ms;
    bool writes;
};

// Test names carry the jump, not the bytes of the case.
void PrintTo(const JumpCase& c, std::ostream* out)
{
    *out << c.ms << "ms";
}

class CursorJumpTest : public AudioFixture, public ::testing::WithParamInterface<JumpCase> {};

} // namespace

// 8 kHz mono: the jump limit is 3,840 bytes, 240 ms of sound.
TEST_P(CursorJumpTest, BiggerJumpWritesNothingForOneStep)
{
    const JumpCase c = GetParam();
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    CSoundOutput& output = player.Output();
    player.Decode(Packet(Ramp(8000, 1), 1)); // a second of sound in the ring
    player.Play();
    player.Decode(Packet(Ramp(80, 1), 2));
    const uint32_t before = output.GetWritePosition();
    clock.Advance(c.ms);
    output.Fill();
    EXPECT_EQ(output.GetWritePosition() != before, c.writes);
    EXPECT_EQ(output.QueuedBlocks(), c.writes ? 0 : 1);
    Tick();
    EXPECT_EQ(output.QueuedBlocks(), 0) << "the step after a jump feeds again";
}

INSTANTIATE_TEST_SUITE_P(Jumps, CursorJumpTest,
                         ::testing::Values(JumpCase{30, true}, JumpCase{240, true}, JumpCase{241, false},
                                           JumpCase{2000, false}));

// Silence owed after a delay at 11,025 Hz is not always a whole number of
// samples (141 ms is 3,109.05 bytes); written as it is, every later sample
// would be played from the wrong pair of bytes.
TEST_F(AudioFixture, DelaySilenceKeepsSamplesWhole)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 11025, 1), 1);
    player.Play();
    int16_t next = 1;
    for (int step = 0; step < 40; ++step) {
        player.Decode(Packet(Ramp(331, next), 0)); // 30 ms of sound per step, give or take
        next = static_cast<int16_t>(next + 331);
        if (step == 10)
            player.Output().AddDelay(141);
        Tick();
    }
    Tick(200); // play out the ring
    const auto played = Samples(Played());
    std::vector<int16_t> sound;
    std::copy_if(played.begin(), played.end(), std::back_inserter(sound), [](int16_t s) { return s != 0; });
    ASSERT_FALSE(sound.empty());
    for (size_t i = 0; i < sound.size(); ++i)
        ASSERT_EQ(sound[i], static_cast<int16_t>(i + 1)) << "sample " << i;
    EXPECT_EQ(sound.size(), 40u * 331u);
}

TEST_F(AudioFixture, StopDropsAPartlyPlayedBlock)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    player.Decode(Packet(Ramp(40000, 1), 1)); // larger than the ring
    player.Decode(Packet(Ramp(10, 1), 2));
    player.Play();
    EXPECT_EQ(player.Output().QueuedBlocks(), 2);
    player.Hold();
    EXPECT_EQ(player.Output().QueuedBlocks(), 1);
}

// A reset leaves the ring as a stop does: starting again plays the new sound
// after one chunk of silence, not a ring of the old sound first.
TEST_F(AudioFixture, StartAfterResetPlaysNewSoundAtOnce)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    player.Play();
    for (int i = 0; i < 20; ++i) {
        player.Decode(Packet(std::vector<uint8_t>(480, 0x11), 0));
        Tick();
    }
    player.Output().Reset(true);
    Played();
    const auto ramp = Ramp(800, 1);
    player.Decode(Packet(ramp, 0));
    player.Play();
    clock.Advance(220);
    const auto played = Played();
    ASSERT_EQ(played.size(), 3520u);
    EXPECT_EQ(std::vector<uint8_t>(played.begin(), played.begin() + 1920), std::vector<uint8_t>(1920, 0));
    EXPECT_EQ(std::vector<uint8_t>(played.begin() + 1920, played.end()), ramp);
}

TEST_F(AudioFixture, FeedRestartsTheOutputOnlyWhenNotPlaying)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 16000, 1), 1);
    CSoundOutput& output = player.Output();
    output.RestartUnlessPlaying(); // ready: restarted
    EXPECT_EQ(output.GetState(), CSoundOutput::kPlaying);
    Tick(4);
    uint32_t before = 0;
    output.Buffer()->GetCurrentPosition(&before, nullptr);
    ASSERT_GT(before, 0u);
    output.RestartUnlessPlaying(); // playing: left alone
    uint32_t after = 0;
    output.Buffer()->GetCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, before);
    player.Hold();
    output.RestartUnlessPlaying();
    EXPECT_EQ(output.GetState(), CSoundOutput::kPlaying);
}

// The feed runs on the timer thread while the user-interface thread decodes,
// clears the queue and holds and resumes.
TEST_F(AudioFixture, FeedAndControlsOnTwoThreads)
{
    ASSERT_EQ(player.Init(kRawPcmGuid, 8000, 1), 1);
    player.Play();
    std::atomic<bool> done{false};
    std::thread feed = qarn::platform::StartThread([&] {
        while (!done.load()) {
            clock.Advance(30);
            player.Output().Fill();
        }
    });
    for (int i = 0; i < 300; ++i) {
        player.Decode(Packet(Ramp(240, 1), static_cast<uint32_t>(i * 30)));
        if (i % 7 == 0)
            player.ClearQueue();
        if (i % 11 == 0)
            player.Hold();
        if (i % 13 == 0)
            player.Resume();
        if (i % 17 == 0)
            player.Output().AddDelay(40);
    }
    done = true;
    feed.join();
    player.Shutdown();
    EXPECT_EQ(player.Output().QueuedBlocks(), 0);
}
