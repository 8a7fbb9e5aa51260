// Frames searched per second on a generated D1 motion day (channel 0, the
// left half of the picture watched, sensitivity 100), three ways:
//  - the engine: the day searched in this process as the program searches
//    it (day recordings, the real analytics server, both threads, and the
//    pauses the engine makes between pictures on the real clock), wall time
//    from finding the day's files to the last row;
//  - motionsearch: the same as its own process, start-up included (the tool
//    leaves the pauses out);
//  - a plain loop: FFmpeg decoding each frame, the same conversion to
//    bottom-up BGR at the full picture size and the same block detector
//    over the same blocks;
//  - the usual scanner default: every frame decoded, converted to BGR and
//    given to OpenCV's MOG2 with its defaults on the full picture.
// Each figure is the median of several runs in this one process. The four
// run one after the other in each round, so the engine's time over the plain
// loop's is also given per round (the median of those ratios), which a load
// that changes while the set runs moves less; the spread of each shows
// whether one slow run or a slow set is at work.
//   bench_trovix_search [--minutes N] [--fps N] [--runs N]

#include "Outside/Quellis/MotionDetector.h"
#include "Platform/Folders.h"
#include "Trovix/engine/MotionLevels.h"
#include "Trovix/engine/SearchArea.h"
#include "Viewer/display/Dither.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/MotionDay.h"
#include "tools/qsfgen/RecordingMaker.h"
#include "tools/motionsearch/DaySearch.h"

#include "bench/playback/PlainDecode.h"

extern "C" {
#include <libavutil/log.h>
}

#include <opencv2/imgproc.hpp>
#include <opencv2/video/background_segm.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Packets = std::vector<std::vector<uint8_t>>;

constexpr int kWidth = 720;
constexpr int kHeight = 576;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "median (fastest to slowest)" of the runs' times, in seconds.
std::string Spread(const std::vector<double>& values)
{
    char text[96];
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::snprintf(text, sizeof text, "%.3f s (%.3f to %.3f)", Median(values), *low, *high);
    return text;
}

// The encoded frames of every recording, as the generator wrote them.
Packets EncodeDay(const qsfgen::SamplePlan& plan)
{
    Packets packets;
    for (const qsfgen::RecordingPlan& recording : plan.recordings) {
        const int fps = plan.options.frameRate;
        auto encoder = qsfgen::MakeVideoEncoder(qsfgen::VideoCoding::Mpeg4,
            { kWidth, kHeight, fps, std::max(1, fps * 10), qsfgen::ToneFrequencyOf(recording.channel) });
        qsfgen::MotionScene scene(plan, recording);
        qsfgen::Picture picture = qsfgen::MakePicture(kWidth, kHeight);
        qsfgen::EncodedFrame encoded;
        for (int frame = 0; frame < recording.seconds * fps; ++frame) {
            scene.Draw(picture, frame);
            encoder->Encode(picture, encoded);
            packets.push_back(encoded.bytes);
        }
    }
    return packets;
}

void PlainLoop(const Packets& packets)
{
    const qarn::trovix::SearchBlocks blocks = qarn::trovix::BuildSearchBlocks({ { 0, 0, 160, 240 } }, kWidth, kHeight);
    const auto& level = qarn::trovix::MotionLevel(100);
    qarn::quellis::MotionDetector detector;
    detector.Configure({ level[0], level[1], level[2], level[3], level[4], level[5], level[6] });
    detector.SetPictureSize(kWidth, kHeight);
    detector.SetBlocks(blocks.cells);
    CDither dither;
    dither.Prepare(kWidth, kHeight, 1, 0);
    DecodeEachWithLibavcodec(packets, AV_CODEC_ID_MPEG4, [&](const AVFrame& frame) {
        YuvPlanes planes { frame.data[0], frame.data[1], frame.data[2] };
        void* bgr = nullptr;
        dither.Convert(frame.width, frame.height, frame.linesize[1], &planes, &bgr);
        detector.Process(static_cast<const uint8_t*>(bgr));
    });
}

void ScannerDefault(const Packets& packets)
{
    cv::Ptr<cv::BackgroundSubtractorMOG2> subtractor = cv::createBackgroundSubtractorMOG2();
    cv::Mat i420(kHeight * 3 / 2, kWidth, CV_8UC1);
    cv::Mat bgr;
    cv::Mat foreground;
    DecodeEachWithLibavcodec(packets, AV_CODEC_ID_MPEG4, [&](const AVFrame& frame) {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(i420.ptr(y), frame.data[0] + y * frame.linesize[0], kWidth);
        uint8_t* chroma = i420.ptr(kHeight);
        for (int plane = 1; plane <= 2; ++plane)
            for (int y = 0; y < kHeight / 2; ++y, chroma += kWidth / 2)
                std::memcpy(chroma, frame.data[plane] + y * frame.linesize[plane], kWidth / 2);
        cv::cvtColor(i420, bgr, cv::COLOR_YUV2BGR_I420);
        subtractor->apply(bgr, foreground);
    });
}

void EngineInProcess()
{
    motionsearch::DaySearchRequest request;
    request.drive = 'D';
    request.date = "20240105";
    request.channel = 0;
    request.area = { 0, 0, 160, 240 };
    request.paced = true;
    if (motionsearch::SearchDay(request).outcome != motionsearch::DaySearchOutcome::Done)
        std::fprintf(stderr, "the engine's search failed\n");
}

void MotionsearchProcess(const fs::path& folder)
{
    const std::string command = "QARN_HOME='" + (folder / "home").string()
        + "' QARN_DRIVES='C=" + (folder / "C").string() + ";D=" + (folder / "D").string() + "' '" + MOTIONSEARCH_PROGRAM
        + "' --drive D --date 20240105 --channel 1 --area 0,0,160,240 --sensitivity 100 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "motionsearch failed\n");
}

} // namespace

int main(int argc, char** argv)
{
    int minutes = 2;
    int fps = 5;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        (option == "--minutes" ? minutes : option == "--fps" ? fps : runs) = std::atoi(argv[i + 1]);
    }
    av_log_set_level(AV_LOG_QUIET);
    const fs::path folder = fs::temp_directory_path() / ("bench_trovix_search." + std::to_string(getpid()));
    fs::create_directories(folder / "C");
    fs::create_directories(folder / "home");

    qsfgen::GeneratorOptions options;
    options.drive = folder / "D";
    options.cameras = 1;
    options.hours = 1;
    options.minutesPerFile = minutes;
    options.width = kWidth;
    options.height = kHeight;
    options.frameRate = fps;
    options.motionDay = true;
    qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
    std::erase_if(plan.recordings, [](const qsfgen::RecordingPlan& r) { return r.repeatedHour; });
    qsfgen::PlanMotionDay(plan);
    qsfgen::GeneratorReport report;
    std::string error;
    if (!qsfgen::GenerateArchive(plan, qarn::playback::LogFileKey(), 2, report, error)) {
        std::fprintf(stderr, "cannot generate the day: %s\n", error.c_str());
        return 1;
    }
    const Packets packets = EncodeDay(plan);
    // The engine in this process finds the day and the analytics server as
    // motionsearch does.
    setenv("QARN_HOME", (folder / "home").c_str(), 1);
    setenv("QARN_DRIVES", ("C=" + (folder / "C").string() + ";D=" + (folder / "D").string()).c_str(), 1);
    qarn::platform::SetProgramFolder(fs::path(MOTIONSEARCH_PROGRAM).parent_path());
    const double frames = static_cast<double>(packets.size());

    std::vector<double> engine, process, plain, scanner, enginePerPlain;
    for (int run = 0; run < runs; ++run) {
        engine.push_back(Seconds(EngineInProcess));
        process.push_back(Seconds([&] { MotionsearchProcess(folder); }));
        plain.push_back(Seconds([&] { PlainLoop(packets); }));
        scanner.push_back(Seconds([&] { ScannerDefault(packets); }));
        enginePerPlain.push_back(engine.back() / plain.back());
    }
    const double e = Median(engine), m = Median(process), p = Median(plain), s = Median(scanner);
    std::printf("D1 motion day: %.0f frames at %d fps, median of %d runs\n", frames, fps, runs);
    std::printf("engine          %8.1f frames/s  %s\n", frames / e, Spread(engine).c_str());
    std::printf("motionsearch    %8.1f frames/s  %s\n", frames / m, Spread(process).c_str());
    std::printf("plain loop      %8.1f frames/s  %s\n", frames / p, Spread(plain).c_str());
    std::printf("scanner default %8.1f frames/s  %s\n", frames / s, Spread(scanner).c_str());
    std::printf(
        "engine / scanner default rate %.2f (target >= 2); engine / plain time %.2f (target <= 1.3)\n", s / e, e / p);
    const auto [lowRatio, highRatio] = std::minmax_element(enginePerPlain.begin(), enginePerPlain.end());
    std::printf("engine / plain time by round %.2f (%.2f to %.2f)\n", Median(enginePerPlain), *lowRatio, *highRatio);
    std::printf("motionsearch / plain time %.2f (process start-up included)\n", m / p);
    fs::remove_all(folder);
    return 0;
}
