// The camera maker's H.264 recordings: their stream comes on the
// recording's video stream, or on stream 1 beside an audio property (the
// maker's stream carries its own sound). The search takes it from either.

#include "EngineFakes.h"

#include "Platform/Volumes.h"
#include "Viewer/playback/QsfWriter.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using namespace qarn::trovix;
using namespace trovixtest;

constexpr uint16_t kWidth = 352;
constexpr uint16_t kHeight = 288;

// A frame the brightness decoder reads: its size at bytes 8 to 11, its
// brightness in its last byte.
std::vector<uint8_t> Frame(bool bright)
{
    std::vector<uint8_t> bytes(200, 0x11);
    const uint8_t head[16] = {0, 0, 0x0B, 0x1F, 0, 0, 0x0B, 0x1F, uint8_t(kWidth), uint8_t(kWidth >> 8),
                              uint8_t(kHeight), uint8_t(kHeight >> 8)};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    bytes.back() = bright ? 200 : 20;
    return bytes;
}

// Six seconds at 10:00:00, 25 pictures a second, bright from 2 s to 4 s,
// a key frame (in two fragments) each second.
void WriteMakerRecording(const fs::path& file, uint8_t stream)
{
    QsfRecordingLayout layout;
    layout.startHour = 10;
    layout.videoGuid = qsf::kMakerH264Guid;
    layout.width = kWidth;
    layout.height = kHeight;
    if (stream != layout.videoStream) {
        layout.audio.emplace();
        layout.audio->streamNumber = stream;
    }
    QsfWriter writer(layout);
    for (int i = 0; i < 6 * 25; ++i) {
        QsfPacketFields frame;
        frame.stream = stream;
        frame.time = uint32_t(i) * 40;
        frame.keyFrame = i % 25 == 0;
        frame.payload = Frame(frame.time >= 2000 && frame.time < 4000);
        ASSERT_TRUE(writer.AddFrame(frame, frame.keyFrame ? 2 : 1));
    }
    ASSERT_TRUE(writer.WriteFile(file));
}

class MakerStream : public testing::TestWithParam<uint8_t> {};

TEST_P(MakerStream, SearchFindsTheBrightSpan)
{
    const std::string day = "2024031" + std::to_string(GetParam());
    const fs::path folder =
        *qarn::platform::Volumes::Instance().ResolvePath("C:\\QarnTech\\Qarn\\" + day, qarn::platform::Access::Write);
    fs::create_directories(folder);
    WriteMakerRecording(folder / "10000000.qsf", GetParam());

    EngineSurroundings surroundings;
    surroundings.RegisterBrightnessServer();
    FakeSearchHost& host = surroundings.host;
    CMsearchEngine engine(surroundings.Parts());
    const DaySpan span = engine.FindDayRecordings(qarn::platform::Volumes::Instance(), day, 0, "");
    ASSERT_EQ(engine.FileList().Entries().size(), 1u);

    engine.StartReaderThread(span.firstStart);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::JumpEnded)) << "the start picture is shown";
    const size_t ended = host.Count(SearchTimer::RunEnded);
    engine.StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, ended + 1));
    engine.StopThreads();
    engine.Teardown();

    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    EXPECT_EQ(host.rows[0].end, "10 : 00 : 03");
}

INSTANTIATE_TEST_SUITE_P(OnEitherStream, MakerStream, testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             return info.param == 0 ? std::string("VideoStream") : std::string("SoundStream");
                         });

} // namespace
