// The sample's camera in the maker's stream decodes through a kind-5
// session of NorvatCodec and the playback library beside it, from its first
// key frame, as a video window feeds it: its pictures, and its sound as
// blocks numbered -1 that carry the camera's tone.

#include "CameraSessionHarness.h"
#include "RecordingReader.h"
#include "SampleArchive.h"
#include "TestEnvironment.h"
#include "tools/hikstream/G722Encoder.h"
#include "tools/qsfgen/AudioCoding.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

constexpr int kSoundRate = hikstream::G722Encoder::kSampleRate;

// One block of sound after each picture, timed with it, and all together the
// recording's length of the channel's tone.
void ExpectToneWithEachPicture(const hiktest::CollectedOutput& output, int channel, int seconds)
{
    ASSERT_EQ(output.sound.size(), output.pictures.size());
    size_t samples = 0;
    for (size_t i = 0; i < output.sound.size(); ++i) {
        EXPECT_EQ(output.sound[i].number, -1) << "block " << i;
        EXPECT_EQ(output.sound[i].timestamp, output.pictures[i].timestamp) << "block " << i;
        samples += output.sound[i].samples.size();
    }
    EXPECT_EQ(samples, static_cast<size_t>(seconds) * kSoundRate);
    const std::vector<int16_t>& first = output.sound.front().samples;
    const auto tone = qsfgen::ToneSamples(0, first.size(), qsfgen::ToneFrequencyOf(channel), kSoundRate);
    EXPECT_GT(hiktest::SoundSnr(first, tone), 20.0);
}

TEST(SampleMakerStream, FramesAndSoundDecodeThroughTheCameraSession)
{
    const qsfgen::SamplePlan& plan = test::SamplePlanOfRun();
    const auto camera = std::find_if(plan.cameras.begin(), plan.cameras.end(), [](const qsfgen::CameraPlan& c) {
        return c.video == qsfgen::VideoCoding::MakerH264;
    });
    ASSERT_NE(camera, plan.cameras.end());
    const auto recording = std::find_if(plan.recordings.begin(), plan.recordings.end(),
                                        [&](const qsfgen::RecordingPlan& r) { return r.channel == camera->channel; });
    test::ParsedRecording parsed;
    std::string failure;
    ASSERT_TRUE(test::ParseRecording(qarn::test::ReadFile(test::SampleDrive() / "QarnTech" / "Qarn" / "20240105"
                                                          / qsfgen::RecordingNameOf(*recording)),
                                     parsed, failure))
        << failure;
    const std::vector<hiktest::Bytes>& frames = parsed.videoFrames;
    ASSERT_EQ(frames.size(), static_cast<size_t>(recording->seconds * plan.options.frameRate));

    NorvatCodecWrapper* handle = NorvatCodecWrapper_Create(hiktest::kCameraGuid);
    ASSERT_NE(handle, nullptr);
    hiktest::ChunkFeed feed(frames);
    hiktest::PictureCollector pictures(plan.options.width, plan.options.height);
    VideoFormatInfo format{};
    ASSERT_EQ(NorvatCodecWrapper_Initialize(handle, frames.front().data(), static_cast<int32_t>(frames.front().size()),
                                            0, 0, &format, &hiktest::ChunkFeed::Read, &feed, pictures.Callback(),
                                            &pictures),
              0);
    EXPECT_EQ(format.width, plan.options.width);
    EXPECT_EQ(format.height, plan.options.height);
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(handle), 0);
    EXPECT_TRUE(pictures.WaitFor(frames.size(), frames.size()));
    EXPECT_EQ(NorvatCodecWrapper_Close(handle), 0);
    const hiktest::CollectedOutput output = pictures.TakeAll();
    EXPECT_EQ(output.pictures.size(), frames.size());
    ExpectToneWithEachPicture(output, camera->channel, recording->seconds);
}

} // namespace
} // namespace qarn::playback
