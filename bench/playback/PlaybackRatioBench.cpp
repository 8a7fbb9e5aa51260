// N D1 channels (4, 16, 32) of qsfgen's H.264 and MPEG-4 played through the
// engine at speed 0 on real timers for a span, their windows decoding each
// frame through a NorvatCodec session; then a plain libavcodec loop decodes
// exactly the frames the engine decoded, channel by channel. Prints the
// process CPU time of both and their ratio (engine / plain), the median of
// several runs in this one process; and, for comparison, the CPU time of
// the plain loop with every channel on a thread of its own at once, as the
// engine's decode threads run.
//   bench_playback_ratio [--span seconds] [--runs n] [--channels a,b,...]

#include "TestEnvironment.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tools/qsfgen/RecordingMaker.h"
#include "tools/qsfplay/HeadlessPlayer.h"
#include "tools/qsfplay/HeadlessWindow.h"

#include "bench/playback/PlainDecode.h"

extern "C" {
#include <libavutil/log.h>
}

#include "Platform/ThreadStart.h"

#include <algorithm>
#include <numeric>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Frames = std::vector<std::vector<uint8_t>>;

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Coding {
    const char* name;
    qsfgen::VideoCoding video;
    AVCodecID codec;
};

// One D1 recording of the coding from 09:00:00, written once.
fs::path WriteSource(const Coding& coding, int seconds, const fs::path& folder)
{
    qsfgen::SamplePlan plan;
    plan.options.width = 720;
    plan.options.height = 576;
    plan.options.frameRate = 25;
    plan.cameras.push_back({0, coding.video, qsfgen::AudioCoding::None, false});
    qsfgen::RecordingPlan recording;
    recording.startSecond = 9 * 3600;
    recording.seconds = seconds;
    plan.recordings.push_back(recording);
    const fs::path path = folder / coding.name / qsfgen::RecordingNameOf(recording);
    fs::create_directories(path.parent_path());
    std::string error;
    if (!qsfgen::WriteRecording(plan, recording, path, error)) {
        std::fprintf(stderr, "bench_playback_ratio: %s\n", error.c_str());
        std::exit(1);
    }
    return path;
}

// The day folder of drive C holds the source as channels 0 .. n-1.
void LayOutChannels(const fs::path& source, int channels, const qarn::playback::test::TestDrives& drives)
{
    const fs::path day = drives.HostOf("C:\\QarnTech\\Qarn\\20240105");
    fs::remove_all(day);
    fs::create_directories(day);
    for (int c = 0; c < channels; ++c) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "090000%02d", c);
        for (const char* extension : {".qsf", ".inx"}) {
            fs::path from = source;
            from.replace_extension(extension);
            if (fs::exists(from))
                fs::copy_file(from, day / (std::string(stem) + extension), fs::copy_options::overwrite_existing);
        }
    }
}

// The frames each channel's codec session pulled, in order.
class FrameRecorder {
public:
    explicit FrameRecorder(int channels) : m_frames(static_cast<size_t>(channels)) {}
    void Add(int channel, const uint8_t* data, int size)
    {
        std::lock_guard lock(m_mutex);
        m_frames[static_cast<size_t>(channel)].emplace_back(data, data + size);
    }
    const std::vector<Frames>& All() const { return m_frames; }

private:
    std::mutex m_mutex;
    std::vector<Frames> m_frames;
};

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

// The channels one after the other, or each on a thread of its own at once
// as the engine's decode threads run.
double DecodePlainly(const std::vector<Frames>& channels, AVCodecID codec, bool parallel, int& pictures)
{
    std::vector<int> counts(channels.size(), 0);
    const double start = ProcessCpuSeconds();
    if (parallel) {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < channels.size(); ++i)
            threads.push_back(qarn::platform::StartThread([&, i] { counts[i] = DecodeWithLibavcodec(channels[i], codec); }));
        for (std::thread& t : threads)
            t.join();
    } else {
        for (size_t i = 0; i < channels.size(); ++i)
            counts[i] = DecodeWithLibavcodec(channels[i], codec);
    }
    const double cpu = ProcessCpuSeconds() - start;
    pictures = std::accumulate(counts.begin(), counts.end(), 0);
    return cpu;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int span = 5;
    int runs = 3;
    std::vector<int> counts{4, 16, 32};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--span") {
            span = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--channels") {
            counts.clear();
            std::istringstream list(argv[i + 1]);
            for (std::string item; std::getline(list, item, ',');)
                counts.push_back(std::clamp(std::atoi(item.c_str()), 1, 32));
        }
    }
    av_log_set_level(AV_LOG_QUIET);
    qarn::test::IsolateProcess(argv[0]);
    setenv("QARN_AUDIO", "null", 1);
    const qarn::playback::test::TestDrives drives({{'C', 3}});
    const fs::path sources = drives.Host('C') / "sources";
    const Coding codings[] = {{"H264", qsfgen::VideoCoding::H264, AV_CODEC_ID_H264},
        {"MPEG4", qsfgen::VideoCoding::Mpeg4, AV_CODEC_ID_MPEG4}};
    std::printf("%-6s %3s %9s %12s %11s %7s %14s\n", "coding", "N", "frames", "engine cpu s", "plain cpu s", "ratio",
        "parallel cpu s");
    for (const Coding& coding : codings) {
        const fs::path source = WriteSource(coding, span + 5, sources);
        for (int channels : counts) {
            LayOutChannels(source, channels, drives);
            std::vector<double> engine;
            std::vector<double> plain;
            std::vector<double> ratios;
            std::vector<double> parallel;
            size_t frames = 0;
            for (int run = 0; run < runs; ++run) {
                FrameRecorder recorder(channels);
                engine.push_back(PlayThroughEngine(channels, span, recorder));
                int pictures = 0;
                plain.push_back(DecodePlainly(recorder.All(), coding.codec, false, pictures));
                ratios.push_back(engine.back() / plain.back());
                parallel.push_back(DecodePlainly(recorder.All(), coding.codec, true, pictures));
                frames = 0;
                for (const Frames& f : recorder.All())
                    frames += f.size();
            }
            std::printf("%-6s %3d %9zu %12.3f %11.3f %7.3f %14.3f\n", coding.name, channels, frames, Median(engine),
                Median(plain), Median(ratios), Median(parallel));
            std::fflush(stdout);
        }
    }
    return 0;
}
