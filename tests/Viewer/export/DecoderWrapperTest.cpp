// The decode worker on real encoded frames: one picture per request (also
// when the next is asked for ahead), a
// chunk under 128 bytes refused, a codec that cannot start answers at once,
// the end of the frames ends the session, Stop on an idle worker is
// harmless, and a restart stops the running session first.

#include "Viewer/export/DecoderWrapper.h"
#include "Viewer/export/ExportRecording.h"
#include "tools/qsfgen/RecordingMaker.h"
#include "tools/qsfgen/SamplePlan.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fs = std::filesystem;
using namespace qarn::exporting;

namespace {

// The frames of a short real recording (CIF MPEG-4, 5 frames a second).
struct RealFrames {
    std::vector<QsfMediaBlock> frames;
    NorvatCodecGuid guid{};
    uint16_t width = 0, height = 0;
};

const RealFrames& Frames()
{
    static const RealFrames frames = [] {
        qsfgen::SamplePlan plan;
        plan.options.frameRate = 5;
        plan.cameras.push_back({0, qsfgen::VideoCoding::Mpeg4, qsfgen::AudioCoding::None, false});
        qsfgen::RecordingPlan recording;
        recording.startSecond = 9 * 3600;
        recording.seconds = 4;
        plan.recordings.push_back(recording);
        const fs::path path = qarn::test::MakeTempFolder("decoder") / "09000000.qsf";
        std::string error;
        EXPECT_TRUE(qsfgen::WriteRecording(plan, recording, path, error)) << error;
        FrameCollector collector;
        AudioDropper audio;
        ExportRecording source(&collector, &audio);
        RealFrames out;
        EXPECT_EQ(source.Open(path.string(), false), 0u);
        const QsfVideoProperty& video = source.Demux().Objects().videoProperty;
        std::memcpy(&out.guid, video.guid.data(), 16);
        out.width = video.width;
        out.height = video.height;
        uint64_t position = source.HeaderLength() + 8;
        std::vector<uint8_t> packet;
        PacketHead head;
        while (source.ReadPacket(position, packet, &head)) {
            position += head.length;
            int r = 0;
            source.Demux().FeedPacket(std::move(packet), &r, 1);
            while (auto f = collector.Take())
                out.frames.push_back(std::move(*f));
        }
        return out;
    }();
    return frames;
}

void Fill(FrameCollector& queue)
{
    for (const QsfMediaBlock& f : Frames().frames) {
        QsfMediaBlock copy = f;
        queue.AddFrame(std::move(copy));
    }
}

// Asked one at a time, or each next picture asked for ahead as soon as one
// is taken: the same pictures with the same times, and the picture being
// read is never touched by the one decoded ahead (read while that decode
// runs, it equals the picture decoded alone).
TEST(DecoderWrapper, OnePicturePerRequestUntilTheFramesEnd)
{
    const RealFrames& real = Frames();
    ASSERT_GT(real.frames.size(), 10u);
    std::vector<std::string> seen[2];
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "asked ahead" : "one at a time");
        FrameCollector queue;
        Fill(queue);
        const QsfMediaBlock& first = real.frames.front();
        CDecoderWrapper decoder;
        ASSERT_EQ(decoder.Start(queue, real.guid, real.width, real.height, first.Data(), 128, 0), 1);
        EXPECT_EQ(decoder.GetFormat().width, real.width);
        int pictures = 0;
        uint32_t lastTime = 0;
        for (size_t i = 0; i < real.frames.size(); ++i) {
            const DecodedPicture* picture = nullptr;
            bool noPicture = false;
            uint32_t time = 0;
            const bool got = decoder.GetPicture(&picture, &noPicture, &time) != 0;
            if (ahead && i + 1 < real.frames.size())
                decoder.RequestNext();
            if (got) {
                ++pictures;
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(picture->y.size(), size_t(real.width) * real.height);
                EXPECT_EQ(time, real.frames[i].time) << "the time of the frame just let in";
                lastTime = time;
                seen[ahead].push_back(std::string(picture->y.begin(), picture->y.end()) +
                                      std::string(picture->v.begin(), picture->v.end()));
            }
        }
        EXPECT_GE(pictures, int(real.frames.size()) - 1);
        EXPECT_EQ(lastTime, real.frames.back().time);
        // The queue is empty: the session ends, and later requests answer at once.
        const DecodedPicture* picture = nullptr;
        bool noPicture = false;
        EXPECT_EQ(decoder.GetPicture(&picture, &noPicture, nullptr), 0);
        decoder.RequestNext();
        EXPECT_EQ(decoder.GetPicture(&picture, &noPicture, nullptr), 0);
    }
    EXPECT_TRUE(seen[0] == seen[1]) << "the same pictures either way";
}

TEST(DecoderWrapper, StartsAndStopsSafely)
{
    const RealFrames& real = Frames();
    FrameCollector queue;
    Fill(queue);
    const uint8_t* chunk = real.frames.front().Data();
    CDecoderWrapper decoder;
    decoder.Stop(); // idle: only clears
    EXPECT_EQ(decoder.Start(queue, real.guid, real.width, real.height, chunk, 127, 0), 0) << "127 bytes";
    EXPECT_EQ(decoder.Start(queue, real.guid, real.width, real.height, chunk, 128, 0), 1);
    EXPECT_EQ(decoder.Start(queue, real.guid, real.width, real.height, chunk, 128, 0), 1) << "restarts";
    decoder.Stop();
    EXPECT_EQ(decoder.GetPicture(nullptr, nullptr, nullptr), 0) << "stopped";

    // A codec that cannot be made: Start returns, every request answers 0 at once.
    const NorvatCodecGuid unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(decoder.Start(queue, unknown, real.width, real.height, chunk, 128, 0), 1);
    bool noPicture = true;
    EXPECT_EQ(decoder.GetPicture(nullptr, &noPicture, nullptr), 0);
}

} // namespace
