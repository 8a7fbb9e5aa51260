// The sample's camera in the maker's stream decodes through a kind-5
// session of NorvatCodec and the playback library beside it, from its first
// key frame, as a video window feeds it.

#include "CameraSessionHarness.h"
#include "RecordingReader.h"
#include "SampleArchive.h"
#include "TestEnvironment.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

TEST(SampleMakerStream, FramesDecodeThroughTheCameraSession)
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
    EXPECT_TRUE(pictures.WaitFor(frames.size()));
    EXPECT_EQ(NorvatCodecWrapper_Close(handle), 0);
    EXPECT_EQ(pictures.Take().size(), frames.size());
}

} // namespace
} // namespace qarn::playback
