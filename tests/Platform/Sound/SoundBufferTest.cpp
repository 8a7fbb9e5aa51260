/*
 * Checks sound buffers on the null output, where a fake clock takes the place of a sound card. A
 * test creates a buffer from the device, fills it through locks, starts it and advances the clock;
 * the cursor and the bytes from TakePlayed then follow from the elapsed time. At 8 kHz, mono and
 * 16 bits, one millisecond is 16 bytes, which yields most of the expected numbers. The last test
 * reaches the same null output by another way, through a host that refuses to open a stream.
 */
#include "Platform/Sound/SoundDevice.h"

#include "SoundTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace qarn::platform;
using namespace qarn::platform::sound;
using namespace qarn::platform::sound::test;

namespace {

class NullSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable has to be set before Create, which picks the output from it. It stays set
        // for the rest of the process.
        setenv("QARN_AUDIO", "null", 1);
        device = SoundDevice::Create(clock);
        ASSERT_TRUE(device);
    }

    std::unique_ptr<SoundBuffer> Make(const BufferDesc& desc)
    {
        std::unique_ptr<SoundBuffer> buffer;
        // This check is not fatal because the ASSERT macros need a function that returns void.
        EXPECT_EQ(device->CreateSoundBuffer(desc, buffer), SoundResult::Ok);
        return buffer;
    }

    // Members are destroyed in reverse order, so the device goes before the clock it reads; keep
    // the clock declared first.
    FakeClock clock;
    std::unique_ptr<SoundDevice> device;
};

// A host whose streams never open, as when the device refuses a format.
class RefusingHost : public SoundHost {
public:
    std::unique_ptr<SoundStream> Open(SoundRing&) override
    {
        // Counts the attempts, so that a test can tell a refused stream from one that was never
        // asked for.
        ++opens;
        return nullptr;
    }
    int opens = 0;
};

} // namespace

TEST_F(NullSoundTest, EnvironmentAsksForTheNullOutput)
{
    EXPECT_TRUE(device->IsNull());
    auto buffer = Make(Desc(16000));
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(buffer->IsNullOutput());
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, kCooperativePriority), SoundResult::Ok);
}

TEST_F(NullSoundTest, PlayCursorAdvancesOnTheClockAndWraps)
{
    auto buffer = Make(Desc(16000));
    // Starting at 99 makes it visible if the call fails to fill in a cursor.
    uint32_t play = 99, write = 99;
    ASSERT_EQ(buffer->Play(kPlayLooping), SoundResult::Ok);
    EXPECT_EQ(buffer->GetStatus(), kStatusPlaying | kStatusLooping);
    clock.Advance(100);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 1600u);
    EXPECT_EQ(write, play);
    // 1,100 ms is 17,600 bytes; added to 1,600 that makes 19,200, which wraps in the 16,000-byte
    // ring to 3,200.
    clock.Advance(1100); // a whole ring and 100 ms more
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 3200u);
}

TEST_F(NullSoundTest, StoppedBufferKeepsItsCursor)
{
    auto buffer = Make(Desc(16000));
    buffer->Play(kPlayLooping);
    clock.Advance(50);
    buffer->Stop();
    EXPECT_EQ(buffer->GetStatus(), 0u);
    clock.Advance(500);
    uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    // The 50 ms before the stop give 800 bytes, and the 500 ms after it add nothing.
    EXPECT_EQ(play, 800u);
    ASSERT_EQ(buffer->SetCurrentPosition(1001), SoundResult::Ok);
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 1000u) << "positions keep to whole blocks";
    // A position must lie inside the ring, so its size, one past the last byte, is refused and not
    // wrapped to 0.
    EXPECT_EQ(buffer->SetCurrentPosition(16000), SoundResult::InvalidParam);
}

TEST_F(NullSoundTest, KeepsTheBytesItPlayed)
{
    auto buffer = Make(Desc(8000));
    const auto ramp = Ramp(1000); // 2,000 bytes, 125 ms
    WriteAt(*buffer, 0, ramp);
    buffer->Play(kPlayLooping);
    clock.Advance(125);
    EXPECT_EQ(buffer->TakePlayed(), ramp);
    // TakePlayed hands over only what was played since the last take, so this second piece starts
    // at byte 2,000, past the ramp.
    clock.Advance(125);
    EXPECT_EQ(buffer->TakePlayed(), std::vector<uint8_t>(2000, 0)) << "the rest of the ring is silence";
}

TEST_F(NullSoundTest, SoundWrittenBehindTheCursorPlaysOnTheNextPass)
{
    auto buffer = Make(Desc(4000)); // 250 ms
    buffer->Play(kPlayLooping);
    clock.Advance(100); // cursor at 1,600
    const auto ramp = Ramp(800);
    WriteAt(*buffer, 0, ramp);
    clock.Advance(150); // to the end of the ring: nothing of the ramp yet
    // This first take covers both advances, 250 ms or 4,000 bytes. The ramp fills bytes 0 to
    // 1,599, which the cursor had already passed when it was written.
    EXPECT_EQ(buffer->TakePlayed(), std::vector<uint8_t>(4000, 0));
    clock.Advance(100);
    EXPECT_EQ(buffer->TakePlayed(), ramp);
}

TEST_F(NullSoundTest, OnePlayWithoutLoopingStopsAtTheEnd)
{
    auto buffer = Make(Desc(1600));
    buffer->Play(0);
    EXPECT_EQ(buffer->GetStatus(), kStatusPlaying);
    // The buffer lasts 100 ms, so 150 ms runs past its end. Playback then stops by itself and the
    // cursor returns to 0.
    clock.Advance(150);
    EXPECT_EQ(buffer->GetStatus(), 0u);
    uint32_t play = 1;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

TEST_F(NullSoundTest, VolumeScalesWhatIsPlayed)
{
    auto buffer = Make(Desc(8000));
    std::vector<uint8_t> loud(2000);
    for (size_t i = 0; i < loud.size(); i += 2) {
        const int16_t value = 20000;
        std::memcpy(loud.data() + i, &value, 2);
    }
    WriteAt(*buffer, 0, loud);
    // Volume counts in hundredths of a decibel: 10^(-600/2000) is about 0.5012, and 20,000 times
    // that is about 10,024.
    ASSERT_EQ(buffer->SetVolume(-600), SoundResult::Ok); // -6 dB: about half
    int32_t volume = 0;
    buffer->GetVolume(&volume);
    EXPECT_EQ(volume, -600);
    buffer->Play(kPlayLooping);
    clock.Advance(125);
    const auto played = buffer->TakePlayed();
    ASSERT_EQ(played.size(), 2000u);
    int16_t first;
    std::memcpy(&first, played.data(), 2);
    EXPECT_NEAR(first, 10024, 2);

    buffer->SetVolume(kVolumeMin);
    // The buffer is still playing, so it is rewound to put the loud samples under the cursor
    // again; otherwise the zeros could come from the unwritten part of the ring.
    buffer->SetCurrentPosition(0);
    clock.Advance(125);
    EXPECT_EQ(buffer->TakePlayed(), std::vector<uint8_t>(2000, 0));
    // Values beyond either end are refused and not clamped.
    EXPECT_EQ(buffer->SetVolume(-10001), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->SetVolume(1), SoundResult::InvalidParam);
}

TEST_F(NullSoundTest, VolumeNeedsTheVolumeControl)
{
    // These flags replace the default ones and leave out the volume control, so both setting and
    // reading the volume must fail.
    auto buffer = Make(Desc(8000, kBufferGetCurrentPosition2));
    int32_t volume = 0;
    EXPECT_EQ(buffer->SetVolume(-100), SoundResult::ControlUnavailable);
    EXPECT_EQ(buffer->GetVolume(&volume), SoundResult::ControlUnavailable);
}

TEST_F(NullSoundTest, EightBitSoundIsSilentAtHalfScale)
{
    auto buffer = Make(Desc(800, kBufferCtrlVolume, WaveFormat::Pcm(8000, 1, 8)));
    buffer->Play(kPlayLooping);
    clock.Advance(50);
    // Eight-bit samples are unsigned, with silence at 0x80 and not 0. One millisecond is 8 bytes
    // here, so 50 ms gives 400.
    EXPECT_EQ(buffer->TakePlayed(), std::vector<uint8_t>(400, 0x80));
}

TEST_F(NullSoundTest, LockAcrossTheEndGivesTwoPieces)
{
    auto buffer = Make(Desc(8000));
    LockedRegion region;
    // From 7,000 there are 1,000 bytes to the end of the ring; the other 1,000 continue at its
    // start.
    ASSERT_EQ(buffer->Lock(7000, 2000, region), SoundResult::Ok);
    EXPECT_EQ(region.firstBytes, 1000u);
    EXPECT_EQ(region.secondBytes, 1000u);
    LockedRegion second;
    EXPECT_EQ(buffer->Lock(0, 10, second), SoundResult::InvalidCall) << "one lock at a time";
    LockedRegion larger = region;
    larger.secondBytes = 1001;
    // A refused Unlock still ends the lock, which is why the correct region gets InvalidCall right
    // after it.
    EXPECT_EQ(buffer->Unlock(larger), SoundResult::InvalidParam) << "never beyond what was locked";
    EXPECT_EQ(buffer->Unlock(region), SoundResult::InvalidCall) << "the lock has gone";
    EXPECT_EQ(buffer->Lock(8000, 1, region), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 8001, region), SoundResult::InvalidParam);
}

TEST_F(NullSoundTest, UnwrittenBytesOfALockStayAsTheyWere)
{
    auto buffer = Make(Desc(8000));
    const auto ramp = Ramp(100);
    WriteAt(*buffer, 0, ramp);
    LockedRegion region;
    ASSERT_EQ(buffer->Lock(0, 200, region), SoundResult::Ok);
    // Unlock takes the byte counts as what was really written. With 0 here, the ramp under the
    // locked range must survive.
    region.firstBytes = 0; // wrote nothing
    ASSERT_EQ(buffer->Unlock(region), SoundResult::Ok);
    buffer->Play(kPlayLooping);
    clock.Advance(25); // 400 bytes
    const auto played = buffer->TakePlayed();
    EXPECT_EQ(std::vector<uint8_t>(played.begin(), played.begin() + 200), ramp);
}

TEST_F(NullSoundTest, BadDescriptionsAreRefused)
{
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device->CreateSoundBuffer(Desc(8001), buffer), SoundResult::InvalidParam) << "half a block";
    // Two bytes are a whole block, so this one is refused for being too small.
    EXPECT_EQ(device->CreateSoundBuffer(Desc(2), buffer), SoundResult::InvalidParam);
    EXPECT_EQ(device->CreateSoundBuffer(Desc(8000, 0x1), buffer), SoundResult::InvalidParam) << "primary";
    WaveFormat odd = Mono8k();
    // Mono 16-bit sound has 2-byte blocks, so an alignment of 3 contradicts the rest of the
    // format.
    odd.blockAlign = 3;
    EXPECT_EQ(device->CreateSoundBuffer(Desc(8000, 0, odd), buffer), SoundResult::InvalidParam);
    EXPECT_EQ(device->CreateSoundBuffer(Desc(8000, 0, WaveFormat::Pcm(8000, 3, 16)), buffer),
              SoundResult::InvalidParam);
    EXPECT_FALSE(buffer);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 0), SoundResult::InvalidParam);
}

TEST(SoundFallbackTest, StreamThatWillNotOpenPlaysOnTheNullOutput)
{
    FakeClock clock;
    auto host = std::make_shared<RefusingHost>();
    SoundDevice device(clock, host);
    // IsNull speaks for the device, which does have a host. The fallback is made for the buffer,
    // once its one attempt to open a stream has failed.
    EXPECT_FALSE(device.IsNull());
    std::unique_ptr<SoundBuffer> buffer;
    ASSERT_EQ(device.CreateSoundBuffer(Desc(16000), buffer), SoundResult::Ok);
    EXPECT_EQ(host->opens, 1);
    ASSERT_TRUE(buffer->IsNullOutput());
    const auto ramp = Ramp(800);
    WriteAt(*buffer, 0, ramp);
    buffer->Play(kPlayLooping);
    clock.Advance(100);
    uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 1600u);
    EXPECT_EQ(buffer->TakePlayed(), ramp);
}
