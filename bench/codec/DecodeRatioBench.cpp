// Decodes the same H.264 and MPEG-4 streams through a NorvatCodecWrapper
// session and through a plain libavcodec loop, and prints the time ratio:
// at D1 (720 x 576) and at 640 x 480. Sessions run as the players run them,
// taking pictures with the decoder's row pitches (the decoder writes every
// picture where the session hands it over), and, for comparison, with rows
// as wide as the picture (at D1 the session then copies each picture out of
// the decoder, whose rows are aligned to 64 bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "CodecTestStreams.h"
#include "bench/playback/PlainDecode.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

constexpr int kFrames = 60;

struct Stream {
    NorvatCodecGuid guid;
    AVCodecID codec;
    std::vector<Bytes> frames;
};

struct Shape {
    int codec;
    int width;
    int height;
    auto operator<=>(const Shape&) const = default;
};

const Stream& StreamOf(const Shape& shape)
{
    static std::map<Shape, Stream> streams;
    const int codec = shape.codec;
    auto found = streams.find(shape);
    if (found == streams.end()) {
        const std::vector<Picture> pictures = MakeSequence(shape.width, shape.height, kFrames);
        Stream stream{codec == 4 ? kH264Guid : kMpeg4Guid, codec == 4 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG4,
                      EncodeWithLibrary(codec, pictures, 30, 70)};
        found = streams.emplace(shape, std::move(stream)).first;
    }
    return found->second;
}

struct Feed {
    const Stream* stream;
    size_t next = 0;
    int pictures = 0;

    static int32_t Read(uint8_t* buffer, int32_t bufferSize, int32_t*, void* user)
    {
        auto& feed = *static_cast<Feed*>(user);
        if (feed.next >= feed.stream->frames.size()) {
            return 0;
        }
        const Bytes& frame = feed.stream->frames[feed.next++];
        const size_t length = std::min(frame.size(), static_cast<size_t>(bufferSize));
        std::memcpy(buffer, frame.data(), length);
        return static_cast<int32_t>(length);
    }
    static void Deliver(YuvPlanes* planes, int32_t, void* user)
    {
        static_cast<Feed*>(user)->pictures += planes->first != nullptr ? 1 : 0;
    }
};

void SessionDecode(benchmark::State& state, Shape shape, bool pitched)
{
    const Stream& stream = StreamOf(shape);
    for (auto _ : state) {
        Feed feed{&stream};
        NorvatCodecWrapper* handle = NorvatCodecWrapper_Create(stream.guid);
        VideoFormatInfo format{};
        NorvatCodecWrapper_Initialize(handle, stream.frames[0].data(), static_cast<int32_t>(stream.frames[0].size()),
                                      1, 0, &format, &Feed::Read, &feed, &Feed::Deliver, &feed);
        int32_t lumaPitch = 0;
        int32_t chromaPitch = 0;
        if (pitched && NorvatCodecWrapper_UsePitchedPictures(handle, &lumaPitch, &chromaPitch) != 0) {
            state.SkipWithError("the session takes no pitches");
        }
        NorvatCodecWrapper_BeginDecode(handle);
        NorvatCodecWrapper_Close(handle);
        if (feed.pictures != kFrames) {
            state.SkipWithError("session lost pictures");
        }
    }
}

void PlainDecode(benchmark::State& state, Shape shape)
{
    const Stream& stream = StreamOf(shape);
    for (auto _ : state) {
        if (DecodeWithLibavcodec(stream.frames, stream.codec) != kFrames) {
            state.SkipWithError("libavcodec lost pictures");
        }
    }
}

// Keeps each run's time per iteration (wall clock and the thread's CPU
// time) beside the console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

} // namespace

int main(int argc, char** argv)
{
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {{"H264", {4, 720, 576}},
                 {"MPEG4", {0, 720, 576}},
                 {"H264@640x480", {4, 640, 480}},
                 {"MPEG4@640x480", {0, 640, 480}}};
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark((std::string("Session/") + c.name).c_str(), SessionDecode, c.shape, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SessionAsWide/") + c.name).c_str(), SessionDecode, c.shape, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Plain/") + c.name).c_str(), PlainDecode, c.shape)
            ->Unit(benchmark::kMillisecond);
    }
    // Unless the command line says otherwise: five repetitions, as the ratio
    // is that of the medians, never of one sample; and the repetitions of all
    // the cases interleaved in random order, so that a change in the
    // machine's load falls on the session and on its yardstick alike.
    std::vector<char*> args(argv, argv + argc);
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"};
    for (std::string& option : defaults) {
        const size_t nameLength = option.find('=');
        bool given = false;
        for (int i = 1; i < argc; ++i)
            given = given || std::strncmp(argv[i], option.c_str(), nameLength) == 0;
        if (!given)
            args.push_back(option.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The medians of the repetitions (a single run when one was asked for).
    const auto timeOf = [](std::map<std::string, double>& times, const std::string& name) {
        const auto median = times.find(name + "_median");
        return median != times.end() ? median->second : times[name];
    };
    // On a loaded machine the CPU time leaves out the time the thread waited
    // for a core.
    std::printf("\n");
    for (const auto& c : cases) {
        for (auto* times : {&reporter.times, &reporter.cpuTimes}) {
            const double session = timeOf(*times, std::string("Session/") + c.name);
            const double asWide = timeOf(*times, std::string("SessionAsWide/") + c.name);
            const double plain = timeOf(*times, std::string("Plain/") + c.name);
            if (plain > 0.0) {
                std::printf("decode %s ratio %s (session / libavcodec, %dx%d, %d frames): %.3f"
                            " (rows as wide as the picture: %.3f)\n",
                            times == &reporter.times ? "time" : "cpu", c.name, c.shape.width, c.shape.height,
                            kFrames, session / plain, asWide / plain);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
