// Builds one large recording (size in MiB from --size-mb=N, 1024 by default,
// after checking the free space), then measures the index rebuild scan and a
// full forward read through the file source against a plain sequential read
// of the same file, and prints the ratios. Never run as a test.

#include "Viewer/playback/QsfFileSource.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/QsfWriter.h"
#include "Viewer/playback/StreamCommand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerGroup = 25;
constexpr size_t kFrameBytes = 8000;
constexpr uint32_t kFrameMs = 40;

std::filesystem::path g_path;
std::map<std::string, double> g_seconds;

void PutTime(std::vector<uint8_t>& bytes, size_t at, uint32_t time)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + 3 + i] = static_cast<uint8_t>(time >> (8 * i));
}

// One group of packets (a key frame and its followers), then repeated with
// shifted times until the file has the wanted size.
bool BuildRecording(const std::filesystem::path& path, uint64_t bytesWanted)
{
    QsfRecordingLayout layout;
    layout.index = QsfIndexPlacement::None;
    QsfWriter group(layout);
    for (int i = 0; i < kFramesPerGroup; ++i) {
        QsfPacketFields frame;
        frame.time = static_cast<uint32_t>(i) * kFrameMs;
        frame.keyFrame = i == 0;
        frame.payload.assign(kFrameBytes, static_cast<uint8_t>(i));
        group.AddFrame(frame, 1);
    }
    const std::vector<uint8_t> groupFile = group.Build();
    std::vector<uint8_t> packets(groupFile.begin() + group.FirstPacketOffset(), groupFile.end());
    const uint64_t groups = bytesWanted / packets.size() + 1;
    const uint32_t groupMs = kFramesPerGroup * kFrameMs;

    layout.durationOverride = static_cast<uint32_t>(groups * groupMs - kFrameMs);
    std::vector<uint8_t> header = QsfWriter(layout).Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    for (uint64_t g = 0; g < groups && out; ++g) {
        for (size_t i = 0; i < group.PacketOffsets().size(); ++i)
            PutTime(packets, group.PacketOffsets()[i] - group.FirstPacketOffset(),
                    static_cast<uint32_t>(g * groupMs + i * kFrameMs));
        out.write(reinterpret_cast<const char*>(packets.data()), static_cast<std::streamsize>(packets.size()));
    }
    return static_cast<bool>(out);
}

template <typename Work>
void Timed(benchmark::State& state, const char* name, Work work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        g_seconds[name] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(g_path)));
}

void PlainRead(benchmark::State& state)
{
    Timed(state, "plain", [] {
        std::vector<char> buffer(1 << 20);
        std::ifstream in(g_path, std::ios::binary);
        uint64_t sum = 0;
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            sum += static_cast<unsigned char>(buffer[0]);
        benchmark::DoNotOptimize(sum);
    });
}

void IndexRebuild(benchmark::State& state)
{
    Timed(state, "rebuild", [] {
        CRawFile file;
        file.Open(g_path.string());
        std::vector<uint8_t> head(8);
        file.Read(head.data(), 8);
        const uint32_t length = head[4] | head[5] << 8 | head[6] << 16 | uint32_t(head[7]) << 24;
        QsfReadAhead reader(file);
        QsfIndexLoader scan(reader, g_path.string(), length + 8, file.GetLength(), qsf::kMpeg4Guid, {});
        QsfIndex index;
        scan.Rebuild(index);
        benchmark::DoNotOptimize(index.entries.size());
    });
}

struct CountingSink : IQsfSourceSink {
    uint64_t bytes = 0;
    int OnRecord(std::vector<uint8_t>&& record, int, int) override
    {
        bytes += record.size();
        return 1;
    }
};

struct QuietOwner : IQsfSourceOwner {
    void PostOwnerMessage(uint32_t) override {}
    void SendOwnerMessage(uint32_t) override {}
    qsf::Guid CurrentVideoGuid() const override { return qsf::kMpeg4Guid; }
    void SetLiveEnd() override {}
};

void ForwardRead(benchmark::State& state)
{
    Timed(state, "forward", [] {
        ManualTimerHost timers;
        QuietOwner owner;
        CountingSink sink;
        CQSFFileSource3 source(timers, nullptr);
        source.Attach(&owner);
        source.Open(g_path.string());
        source.Start(&sink, 0);
        StreamCommandBuilder builder;
        const uint8_t* bytes = nullptr;
        int length = 0;
        builder.Build(streamcmd::kStart, nullptr, bytes, length);
        source.Command(bytes, static_cast<size_t>(length), 0);
        const uint8_t go = 1;
        builder.Build(streamcmd::kPause, &go, bytes, length);
        source.Command(bytes, static_cast<size_t>(length), 0);
        while (!source.IsEnded())
            timers.Tick();
        benchmark::DoNotOptimize(sink.bytes);
    });
}

uint64_t TakeSizeArgument(int& argc, char** argv)
{
    uint64_t mib = 1024;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size-mb=", 10) == 0) {
            mib = std::strtoull(argv[i] + 10, nullptr, 10);
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<size_t>(argc - i));
            --argc;
            break;
        }
    }
    return mib;
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t bytes = TakeSizeArgument(argc, argv) << 20;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::error_code error;
    const auto space = std::filesystem::space(folder, error);
    if (error || space.available < bytes + (bytes / 10) + (64u << 20)) {
        std::fprintf(stderr, "not enough free space in %s for %llu MiB\n", folder.c_str(),
                     static_cast<unsigned long long>(bytes >> 20));
        return 1;
    }
    g_path = folder / "qarn-bench-recording.qsf";
    if (!BuildRecording(g_path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", g_path.c_str());
        std::filesystem::remove(g_path, error);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PlainSequentialRead", PlainRead)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IndexRebuildScan", IndexRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FileSourceForwardRead", ForwardRead)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.count("plain") && g_seconds["plain"] > 0) {
        std::printf("index rebuild / plain read: %.3f\n", g_seconds["rebuild"] / g_seconds["plain"]);
        std::printf("forward read  / plain read: %.3f\n", g_seconds["forward"] / g_seconds["plain"]);
    }
    std::filesystem::remove(g_path, error);
    return 0;
}
