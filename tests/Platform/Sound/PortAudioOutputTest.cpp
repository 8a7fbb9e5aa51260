#include "Platform/Sound/PortAudioHost.h"
#include "Platform/Sound/SoundDevice.h"

#include "SoundTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace qarn::platform;
using namespace qarn::platform::sound;
using namespace qarn::platform::sound::test;

// Plays through the real output when this machine has one: the device's pull
// callback moves the play cursor on its own.
TEST(PortAudioOutputTest, DeviceCallbackMovesThePlayCursor)
{
    auto host = PortAudioHost::Start();
    if (!host)
        GTEST_SKIP() << "no sound output on this machine";
    SoundDevice device(SystemClock(), host);
    std::unique_ptr<SoundBuffer> buffer;
    ASSERT_EQ(device.CreateSoundBuffer(Desc(16000), buffer), SoundResult::Ok);
    if (buffer->IsNullOutput())
        GTEST_SKIP() << "the output refused 8 kHz mono";
    ASSERT_EQ(buffer->SetVolume(kVolumeMin), SoundResult::Ok);
    ASSERT_EQ(buffer->Play(kPlayLooping), SoundResult::Ok);
    // The device pulls within its latency; wait for the first pull.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    uint32_t play = 0;
    while (play == 0 && std::chrono::steady_clock::now() < deadline) {
        SystemClock().Sleep(10);
        buffer->GetCurrentPosition(&play, nullptr);
    }
    EXPECT_GT(play, 0u);
    EXPECT_EQ(play % 2, 0u);
    EXPECT_EQ(buffer->Stop(), SoundResult::Ok);
}

// Without QARN_AUDIO the default device is PortAudio's output when there is
// one; on a machine without sound output, every buffer plays on the null
// output, paced by the clock.
TEST(PortAudioOutputTest, DefaultDeviceWithoutOutputFallsBackToTheNullOutput)
{
    unsetenv("QARN_AUDIO");
    FakeClock clock;
    auto device = SoundDevice::Create(clock);
    ASSERT_TRUE(device);
    std::unique_ptr<SoundBuffer> buffer;
    ASSERT_EQ(device->CreateSoundBuffer(Desc(16000), buffer), SoundResult::Ok);
    if (!buffer->IsNullOutput())
        GTEST_SKIP() << "this machine has a sound output";
    buffer->Play(kPlayLooping);
    clock.Advance(250);
    uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 4000u);
}
