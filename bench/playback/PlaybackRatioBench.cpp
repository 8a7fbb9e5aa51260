// N D1 channels (4, 16, 32) of qsfgen's H.264 and MPEG-4 played through the
// engine at speed 0 on real timers for a span by qsfplay's headless player,
// its windows decoding each frame through a NorvatCodec session and showing
// the pictures at their time (decoding ahead in bursts playing forwards);
// then a plain libavcodec loop decodes exactly the frames the engine
// decoded, channel by channel. "engine cpu s" is the process CPU time of the
// whole play: the engine's threads, the windows' decode and presenting
// threads, the file reading and the player's main loop, which stands in for
// the viewer's user-interface thread. "plain cpu s" is the loop's, and the
// ratio engine / plain; each the median of several runs in this one process.
// For comparison, the CPU time of the plain loop with every channel on a
// thread of its own at once, as the engine's decode threads run
// ("parallel"); so at the pictures' pace, one picture a wake-up ("paced");
// and at that pace as many pictures a wake-up as the headless window
// decodes in a burst ("paced xB", B in the column's name).
//   bench_playback_ratio [--span seconds] [--runs n] [--channels a,b,...] [--codings H264,MPEG4]

#include "TestEnvironment.h"
#include "bench/playback/EngineBenchKit.h"
#include "bench/playback/PlainDecode.h"
#include "tools/qsfplay/HeadlessPlayer.h"
#include "tools/qsfplay/HeadlessWindow.h"

extern "C" {
#include <libavutil/log.h>
}

#include "Platform/ThreadStart.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <thread>

namespace {

using namespace qarn::bench;
namespace fs = std::filesystem;

double PlayThroughEngine(int channels, int span, FrameRecorder& recorder)
{
    qarn::qsfplay::PlayOptions options{
        .year = 2024, .month = 1, .day = 5, .hour = 9, .channels = channels, .mode = kPlayForward, .seconds = span};
    options.makeWindow = [&recorder](qarn::qsfplay::PlayerWindowContext context) {
        const int channel = context.channel;
        auto pass = [&recorder, channel](const qsf::Guid& guid, std::span<const uint8_t> first,
                        const qarn::engine::FrameSupply& supply, const qarn::qsfplay::PictureFn& picture) {
            const qarn::engine::FrameSupply recording = [&](uint8_t* buffer, int capacity) {
                const int n = supply(buffer, capacity);
                if (n > 0)
                    recorder.Add(channel, buffer, n);
                return n;
            };
            qarn::qsfplay::DecodeFrames(guid, first, recording, picture);
        };
        return std::make_unique<qarn::qsfplay::HeadlessWindow>(std::move(context), pass);
    };
    std::ostringstream out;
    const double start = ProcessCpuSeconds();
    const int result = qarn::qsfplay::PlayArchive(options, out);
    const double cpu = ProcessCpuSeconds() - start;
    if (result != qarn::qsfplay::kExitPlayed) {
        std::fprintf(stderr, "bench_playback_ratio: the engine run failed (%d)\n%s", result, out.str().c_str());
        std::exit(1);
    }
    return cpu;
}

enum class PlainForm { OneAfterTheOther, AtOnce, AtOnceAtPicturePace, AtOnceInBursts };

// Pictures the headless window decodes at a wake-up playing forwards.
constexpr int kBurst = static_cast<int>(qarn::qsfplay::HeadlessWindow::kAhead - qarn::qsfplay::HeadlessWindow::kLowMark);

// The channels one after the other; or each on a thread of its own at once,
// as the engine's decode threads run; or so and each picture at its time
// (25 a second), as the engine shows them, so that the decoder's memory goes
// cold between pictures as it does in the engine; or at that pace a burst
// of pictures decoded at each wake-up, as the headless window decodes.
double DecodePlainly(const std::vector<Frames>& channels, AVCodecID codec, PlainForm form, int& pictures)
{
    std::vector<int> counts(channels.size(), 0);
    const double start = ProcessCpuSeconds();
    if (form == PlainForm::OneAfterTheOther) {
        for (size_t i = 0; i < channels.size(); ++i)
            counts[i] = DecodeWithLibavcodec(channels[i], codec);
    } else {
        const bool paced = form == PlainForm::AtOnceAtPicturePace || form == PlainForm::AtOnceInBursts;
        const int perWakeUp = form == PlainForm::AtOnceInBursts ? kBurst : 1;
        std::vector<std::thread> threads;
        for (size_t i = 0; i < channels.size(); ++i)
            threads.push_back(qarn::platform::StartThread([&, i] {
                auto due = std::chrono::steady_clock::now();
                DecodeEachWithLibavcodec(channels[i], codec, [&](const AVFrame&) {
                    ++counts[i];
                    if (paced) {
                        due += std::chrono::milliseconds(40);
                        if (counts[i] % perWakeUp == 0)
                            std::this_thread::sleep_until(due);
                    }
                });
            }));
        for (std::thread& t : threads)
            t.join();
    }
    const double cpu = ProcessCpuSeconds() - start;
    pictures = std::accumulate(counts.begin(), counts.end(), 0);
    return cpu;
}

} // namespace

int main(int argc, char** argv)
{
    const BenchArgs args = ParseBenchArgs(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    qarn::test::IsolateProcess(argv[0]);
    setenv("QARN_AUDIO", "null", 1);
    const qarn::playback::test::TestDrives drives({{'C', 3}});
    const fs::path sources = drives.Host('C') / "sources";
    const std::string burstColumn = "paced x" + std::to_string(kBurst) + " cpu s";
    std::printf("%-6s %3s %9s %12s %11s %7s %14s %12s %15s\n", "coding", "N", "frames", "engine cpu s", "plain cpu s",
        "ratio", "parallel cpu s", "paced cpu s", burstColumn.c_str());
    for (const Coding& coding : args.codings) {
        const fs::path source = WriteSource(coding, args.span + 5, sources);
        for (int channels : args.channels) {
            LayOutChannels(source, channels, drives);
            std::vector<double> engine;
            std::vector<double> plain;
            std::vector<double> ratios;
            std::vector<double> parallel;
            std::vector<double> paced;
            std::vector<double> bursts;
            size_t frames = 0;
            for (int run = 0; run < args.runs; ++run) {
                FrameRecorder recorder(channels, source);
                engine.push_back(PlayThroughEngine(channels, args.span, recorder));
                int pictures = 0;
                plain.push_back(DecodePlainly(recorder.All(), coding.codec, PlainForm::OneAfterTheOther, pictures));
                ratios.push_back(engine.back() / plain.back());
                parallel.push_back(DecodePlainly(recorder.All(), coding.codec, PlainForm::AtOnce, pictures));
                paced.push_back(DecodePlainly(recorder.All(), coding.codec, PlainForm::AtOnceAtPicturePace, pictures));
                bursts.push_back(DecodePlainly(recorder.All(), coding.codec, PlainForm::AtOnceInBursts, pictures));
                frames = recorder.Count();
            }
            std::printf("%-6s %3d %9zu %12.3f %11.3f %7.3f %14.3f %12.3f %15.3f\n", coding.name, channels, frames,
                Median(engine), Median(plain), Median(ratios), Median(parallel), Median(paced), Median(bursts));
            std::fflush(stdout);
        }
    }
    return 0;
}
