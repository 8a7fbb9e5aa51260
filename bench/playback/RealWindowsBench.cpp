// N D1 channels (4, 16, 32) of qsfgen's H.264 and MPEG-4 played through the
// engine at speed 0 on real timers for a span into real video windows
// offscreen (qsfplay's grid of 352 x 288 displays): each window decodes
// through its NorvatCodec session, converts the picture and draws it into
// its back buffer. Then a plain loop decodes exactly the frames the windows
// decoded with libavcodec and converts each picture with libswscale to BGR24
// of the display's size (nearest pixel, as the windows stretch), channel by
// channel. Prints the process CPU time of both and their ratio (windows /
// plain), the median of several runs in this one process.
//   bench_playback_windows [--span seconds] [--runs n] [--channels a,b,...]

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

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using namespace qarn::bench;
namespace fs = std::filesystem;

constexpr int kDisplayWidth = qarn::qsfplay::WindowGrid::kCellWidth - 2;
constexpr int kDisplayHeight = qarn::qsfplay::WindowGrid::kCellHeight - 2;

double PlayIntoRealWindows(int channels, int span, FrameRecorder& recorder, size_t& shown)
{
    std::atomic<size_t> drawn{0};
    qarn::qsfplay::WindowGrid grid(channels, [&recorder](const qarn::display::VideoWindowDeps& deps, QWidget* parent) {
        return std::make_unique<RecordingVideoWnd>(deps, parent, recorder);
    });
    qarn::qsfplay::PlayOptions options{
        .year = 2024, .month = 1, .day = 5, .hour = 9, .channels = channels, .mode = kPlayForward, .seconds = span};
    options.makeWindow = grid.Factory();
    options.onPicture = [&drawn](int, SlotTime, SlotTime) { ++drawn; };
    std::ostringstream out;
    const double start = ProcessCpuSeconds();
    const int result = qarn::qsfplay::PlayArchive(options, out);
    const double cpu = ProcessCpuSeconds() - start;
    shown = drawn;
    if (result != qarn::qsfplay::kExitPlayed) {
        std::fprintf(stderr, "bench_playback_windows: the engine run failed (%d)\n%s", result, out.str().c_str());
        std::exit(1);
    }
    return cpu;
}

// Decodes each channel's frames and converts every picture to BGR24 of the
// display's size, the channels one after the other.
double DecodeAndConvertPlainly(const std::vector<Frames>& channels, AVCodecID codec)
{
    const double start = ProcessCpuSeconds();
    DecodeAndScaleWithLibavcodec(channels, codec, kDisplayWidth, kDisplayHeight);
    return ProcessCpuSeconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    const BenchArgs args = ParseBenchArgs(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    qarn::test::IsolateProcess(argv[0]);
    setenv("QARN_AUDIO", "null", 1);
    const qarn::playback::test::TestDrives drives({{'C', 3}});
    const fs::path sources = drives.Host('C') / "sources";
    std::printf("%-6s %3s %9s %7s %13s %11s %7s\n", "coding", "N", "frames", "shown", "windows cpu s", "plain cpu s",
        "ratio");
    for (const Coding& coding : args.codings) {
        const fs::path source = WriteSource(coding, args.span + 5, sources);
        for (int channels : args.channels) {
            LayOutChannels(source, channels, drives);
            std::vector<double> windows;
            std::vector<double> plain;
            std::vector<double> ratios;
            std::vector<double> shares;
            size_t frames = 0;
            for (int run = 0; run < args.runs; ++run) {
                FrameRecorder recorder(channels, source);
                size_t shown = 0;
                windows.push_back(PlayIntoRealWindows(channels, args.span, recorder, shown));
                plain.push_back(DecodeAndConvertPlainly(recorder.All(), coding.codec));
                ratios.push_back(windows.back() / plain.back());
                frames = recorder.Count();
                shares.push_back(frames ? 100.0 * double(shown) / double(frames) : 0.0);
            }
            std::printf("%-6s %3d %9zu %6.1f%% %13.3f %11.3f %7.3f\n", coding.name, channels, frames, Median(shares),
                Median(windows), Median(plain), Median(ratios));
            std::fflush(stdout);
        }
    }
    return 0;
}
