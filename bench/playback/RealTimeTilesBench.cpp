// Real-time play of N D1 25-fps channels (16 by default) into real video
// windows offscreen (qsfplay's grid, one CVideoWnd a channel sharing one draw
// lock), on real timers, for a span of wall-clock time:
//  - pictures shown per second, from the first picture shown to the last,
//    against the N x 25 that real time needs (their share should be 0.95 or
//    more);
//  - the process CPU per shown picture against a plain loop that decodes
//    the same frames with libavcodec and scales each picture with libswscale
//    to the window's size (CPU per picture, and their ratio).
// The windows pace as the viewer's do on a processor of --mhz MHz (default:
// this machine's clock from /proc/cpuinfo, as the viewer reads it; below
// 1600 each window pauses 20 ms after a picture, else 5 ms).
//   bench_realtime_tiles [--span seconds] [--runs n] [--channels a,b,...] [--mhz n]

#include "TestEnvironment.h"
#include "bench/playback/EngineBenchKit.h"
#include "bench/playback/PlainScale.h"
#include "bench/playback/RecordingVideoWnd.h"
#include "tools/qsfplay/HeadlessPlayer.h"
#include "tools/qsfplay/qt/WindowGrid.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace qarn::bench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 25;
constexpr int kDisplayWidth = qarn::qsfplay::WindowGrid::kCellWidth - 2;
constexpr int kDisplayHeight = qarn::qsfplay::WindowGrid::kCellHeight - 2;

uint32_t MachineMhz()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cpu MHz", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return static_cast<uint32_t>(std::atof(line.c_str() + colon + 1));
        }
    }
    return 0;
}

struct TilesRun {
    double cpu = 0;
    size_t shown = 0;
    double perSecond = 0; // pictures shown per wall-clock second
};

TilesRun PlayTiles(int channels, int span, uint32_t mhz, FrameRecorder& recorder)
{
    std::atomic<size_t> shown{0};
    std::atomic<int64_t> first{0};
    std::atomic<int64_t> last{0};
    bool mhzSet = false;
    qarn::qsfplay::WindowGrid grid(channels,
        [&recorder, &mhzSet, mhz](const qarn::display::VideoWindowDeps& deps, QWidget* parent) {
            // Before any window decodes: the clock stays as it is afterwards.
            if (!mhzSet) {
                deps.playState.processorMhz = mhz;
                mhzSet = true;
            }
            return std::make_unique<RecordingVideoWnd>(deps, parent, recorder);
        });
    qarn::qsfplay::PlayOptions options{
        .year = 2024, .month = 1, .day = 5, .hour = 9, .channels = channels, .mode = kPlayForward, .seconds = span};
    options.makeWindow = grid.Factory();
    options.onPicture = [&](int, SlotTime, SlotTime) {
        const int64_t now = Clock::now().time_since_epoch().count();
        int64_t none = 0;
        first.compare_exchange_strong(none, now);
        last = now;
        ++shown;
    };
    std::ostringstream out;
    const double start = ProcessCpuSeconds();
    const int result = qarn::qsfplay::PlayArchive(options, out);
    TilesRun run;
    run.cpu = ProcessCpuSeconds() - start;
    if (result != qarn::qsfplay::kExitPlayed) {
        std::fprintf(stderr, "bench_realtime_tiles: the engine run failed (%d)\n%s", result, out.str().c_str());
        std::exit(1);
    }
    run.shown = shown;
    const double seconds = std::chrono::duration<double>(Clock::duration(last - first)).count();
    run.perSecond = seconds > 0 && run.shown > 1 ? double(run.shown - 1) / seconds : 0;
    return run;
}

// The CPU seconds of the plain decode and scale of the same frames, and the
// number of pictures.
double DecodeAndScalePlainly(const std::vector<Frames>& channels, AVCodecID codec, size_t& pictures)
{
    const double start = ProcessCpuSeconds();
    pictures = DecodeAndScaleWithLibavcodec(channels, codec, kDisplayWidth, kDisplayHeight);
    return ProcessCpuSeconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    // --mhz is this bench's own; the rest are the engine benches' options.
    uint32_t mhz = MachineMhz();
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mhz") == 0 && i + 1 < argc)
            mhz = static_cast<uint32_t>(std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    BenchArgs args = ParseBenchArgs(static_cast<int>(rest.size()), rest.data());
    const bool spanGiven = std::any_of(rest.begin(), rest.end(), [](const char* a) { return std::strcmp(a, "--span") == 0; });
    const bool channelsGiven
        = std::any_of(rest.begin(), rest.end(), [](const char* a) { return std::strcmp(a, "--channels") == 0; });
    if (!spanGiven)
        args.span = 20;
    if (!channelsGiven)
        args.channels = {16};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    qarn::test::IsolateProcess(argv[0]);
    setenv("QARN_AUDIO", "null", 1);
    const qarn::playback::test::TestDrives drives({{'C', 3}});
    const fs::path sources = drives.Host('C') / "sources";
    std::printf("processor clock for the windows' pacing: %u MHz; span %d s; median of %d runs\n", mhz, args.span,
        args.runs);
    std::printf("%-6s %3s %8s %8s %7s %6s %12s %12s %7s\n", "coding", "N", "shown", "shown/s", "needed", "share",
        "cpu ms/pic", "plain ms/pic", "ratio");
    for (const Coding& coding : args.codings) {
        const fs::path source = WriteSource(coding, args.span + 5, sources);
        for (int channels : args.channels) {
            LayOutChannels(source, channels, drives);
            std::vector<double> rates, shares, cpuPerPicture, plainPerPicture, ratios, shownCounts;
            for (int run = 0; run < args.runs; ++run) {
                FrameRecorder recorder(channels, source);
                const TilesRun tiles = PlayTiles(channels, args.span, mhz, recorder);
                size_t pictures = 0;
                const double plain = DecodeAndScalePlainly(recorder.All(), coding.codec, pictures);
                const double needed = double(channels) * kFramesPerSecond;
                rates.push_back(tiles.perSecond);
                shares.push_back(tiles.perSecond / needed);
                shownCounts.push_back(double(tiles.shown));
                cpuPerPicture.push_back(tiles.shown ? 1000.0 * tiles.cpu / double(tiles.shown) : 0);
                plainPerPicture.push_back(pictures ? 1000.0 * plain / double(pictures) : 0);
                ratios.push_back(plainPerPicture.back() > 0 ? cpuPerPicture.back() / plainPerPicture.back() : 0);
            }
            std::printf("%-6s %3d %8.0f %8.1f %7d %6.3f %12.3f %12.3f %7.3f\n", coding.name, channels,
                Median(shownCounts), Median(rates), channels * kFramesPerSecond, Median(shares), Median(cpuPerPicture),
                Median(plainPerPicture), Median(ratios));
            std::fflush(stdout);
        }
    }
    return 0;
}
