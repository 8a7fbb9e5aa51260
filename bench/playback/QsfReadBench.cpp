// Builds one large recording (size in MiB from --size-mb=N, 1024 by default,
// after checking the free space), reads it once so that every measurement
// finds it in the page cache, then measures, --reps=N times each (5 by
// default): a plain sequential read in 1 MiB blocks, the index rebuild scan,
// the file source's open and forward pass (the recording has no index: the
// pass finds its entries, and the whole index is asked for at its end), and
// the source's open and forward pass of the same bytes under a second name
// that has a sidecar index beside it, and prints the
// medians and their ratios to the plain read. Also the plain read with one
// copy of every packet into a buffer of its own: what handing each packet
// over in its own block costs at the least. The repetitions run in rounds,
// every measurement once a round, so that a change in the machine's load
// falls on all of them alike. Never run as a test.
//   bench_qsf_read --size-mb=256 --reps=7

#include "Viewer/playback/QsfByteWriter.h"
#include "Viewer/playback/QsfFileSource.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/QsfWriter.h"
#include "Viewer/playback/StreamCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerGroup = 25;
constexpr size_t kFrameBytes = 8000;
constexpr uint32_t kFrameMs = 40;

std::filesystem::path g_path;
// The same file under a second name, with a sidecar index.
std::filesystem::path g_indexedPath;
// The key frames' entries, as a sidecar index holds them.
std::vector<uint8_t> g_sidecar;
// Bytes of one packet as the recording stores it.
size_t g_packetBytes = 0;
// Seconds of every repetition, by measurement.
std::map<std::string, std::vector<double>> g_samples;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    g_packetBytes = packets.size() / kFramesPerGroup;
    const uint32_t groupMs = kFramesPerGroup * kFrameMs;

    layout.durationOverride = static_cast<uint32_t>(groups * groupMs - kFrameMs);
    std::vector<uint8_t> header = QsfWriter(layout).Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    QsfByteWriter sidecar(g_sidecar);
    for (uint64_t g = 0; g < groups && out; ++g) {
        sidecar.U32(static_cast<uint32_t>(header.size() + g * packets.size()));
        sidecar.U32(static_cast<uint32_t>(g * groupMs));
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
        g_samples[name].push_back(SecondsSince(start));
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(g_path)));
}

// The whole file in 1 MiB blocks through the same file handle the readers use.
void ReadWhole()
{
    std::vector<uint8_t> buffer(1 << 20);
    CRawFile file;
    file.Open(g_path.string());
    uint64_t sum = 0;
    while (file.Read(buffer.data(), static_cast<int>(buffer.size())) > 0)
        sum += buffer[0];
    benchmark::DoNotOptimize(sum);
}

void PlainRead(benchmark::State& state)
{
    Timed(state, "plain", ReadWhole);
}

// The plain read, each block then copied packet by packet into one reused
// packet buffer.
void PlainReadAndCopy(benchmark::State& state)
{
    Timed(state, "copied", [] {
        std::vector<uint8_t> buffer(1 << 20);
        std::vector<uint8_t> packet(g_packetBytes);
        CRawFile file;
        file.Open(g_path.string());
        uint64_t sum = 0;
        for (int got; (got = file.Read(buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
            for (size_t at = 0; at < static_cast<size_t>(got); at += g_packetBytes) {
                const size_t count = std::min(g_packetBytes, static_cast<size_t>(got) - at);
                std::memcpy(packet.data(), buffer.data() + at, count);
                benchmark::DoNotOptimize(packet.data());
                benchmark::ClobberMemory();
            }
            sum += packet[0];
        }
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

// The sidecar index beside a hard link of the recording: the same bytes in
// the page cache, found under a name whose open reads the index.
bool LinkIndexedCopy()
{
    g_indexedPath = g_path;
    g_indexedPath.replace_filename(g_path.stem().string() + "-indexed.qsf");
    std::error_code error;
    std::filesystem::create_hard_link(g_path, g_indexedPath, error);
    std::ofstream out(QsfWriter::SidecarPath(g_indexedPath), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(g_sidecar.data()), static_cast<std::streamsize>(g_sidecar.size()));
    return !error && static_cast<bool>(out);
}

// Open and the forward pass are timed apart, under "<prefix>open" and
// "<prefix>pass"; the whole, their sum, under "<prefix>forward".
void ForwardReadOf(benchmark::State& state, const std::filesystem::path& path, const std::string& prefix)
{
    for (auto _ : state) {
        ManualTimerHost timers;
        QuietOwner owner;
        CountingSink sink;
        CQSFFileSource3 source(timers, nullptr);
        source.Attach(&owner);
        const auto start = std::chrono::steady_clock::now();
        source.Open(path.string());
        const double open = SecondsSince(start);
        if (path == g_indexedPath && source.Index().entries.size() * qsf::kIndexEntrySize != g_sidecar.size())
            std::fprintf(stderr, "the sidecar index was not taken\n");
        const auto passStart = std::chrono::steady_clock::now();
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
        if (source.Index().entries.size() * qsf::kIndexEntrySize != g_sidecar.size())
            std::fprintf(stderr, "the index is not whole after the forward pass\n");
        const double pass = SecondsSince(passStart);
        benchmark::DoNotOptimize(sink.bytes);
        g_samples[prefix + "open"].push_back(open);
        g_samples[prefix + "pass"].push_back(pass);
        g_samples[prefix + "forward"].push_back(open + pass);
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(g_path)));
}

void ForwardRead(benchmark::State& state)
{
    ForwardReadOf(state, g_path, "");
}

void IndexedForwardRead(benchmark::State& state)
{
    ForwardReadOf(state, g_indexedPath, "indexed ");
}

// The rounds print nothing of their own: the medians follow at the end.
struct QuietReporter : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};

// Takes "--<name>=N" out of the arguments; `fallback` when absent.
uint64_t TakeArgument(int& argc, char** argv, const char* name, uint64_t fallback)
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            const uint64_t value = std::strtoull(argv[i] + prefix.size(), nullptr, 10);
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<size_t>(argc - i));
            --argc;
            return value;
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t bytes = TakeArgument(argc, argv, "size-mb", 1024) << 20;
    const int reps = static_cast<int>(std::max<uint64_t>(TakeArgument(argc, argv, "reps", 5), 1));
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::error_code error;
    const auto space = std::filesystem::space(folder, error);
    if (error || space.available < bytes + (bytes / 10) + (64u << 20)) {
        std::fprintf(stderr, "not enough free space in %s for %llu MiB\n", folder.c_str(),
                     static_cast<unsigned long long>(bytes >> 20));
        return 1;
    }
    g_path = folder / ("qarn-bench-recording-" + std::to_string(getpid()) + ".qsf");
    if (!BuildRecording(g_path, bytes) || !LinkIndexedCopy()) {
        std::fprintf(stderr, "cannot write %s\n", g_path.c_str());
        std::filesystem::remove(g_path, error);
        std::filesystem::remove(g_indexedPath, error);
        std::filesystem::remove(QsfWriter::SidecarPath(g_indexedPath), error);
        return 1;
    }
    ReadWhole(); // into the page cache, like every measurement after it
    benchmark::Initialize(&argc, argv);
    struct Measurement {
        const char* name;
        void (*function)(benchmark::State&);
    };
    const Measurement measurements[] = {{"PlainSequentialRead", PlainRead},
                                        {"PlainReadAndPacketCopy", PlainReadAndCopy},
                                        {"IndexRebuildScan", IndexRebuild},
                                        {"FileSourceOpenAndForwardRead", ForwardRead},
                                        {"IndexedFileOpenAndForwardRead", IndexedForwardRead}};
    for (const Measurement& m : measurements)
        benchmark::RegisterBenchmark(m.name, m.function)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    QuietReporter quiet;
    for (int round = 0; round < reps; ++round)
        benchmark::RunSpecifiedBenchmarks(&quiet);
    benchmark::Shutdown();
    const double plain = Median(g_samples["plain"]);
    if (plain > 0) {
        std::printf("medians of %d runs, ms: plain %.1f, rebuild %.1f, open %.1f, forward pass %.1f, "
                    "indexed open %.1f, indexed forward pass %.1f\n",
                    reps, plain * 1e3, Median(g_samples["rebuild"]) * 1e3, Median(g_samples["open"]) * 1e3,
                    Median(g_samples["pass"]) * 1e3, Median(g_samples["indexed open"]) * 1e3,
                    Median(g_samples["indexed pass"]) * 1e3);
        std::printf("plain read + packet copies  / plain read: %.3f\n", Median(g_samples["copied"]) / plain);
        std::printf("index rebuild scan          / plain read: %.3f\n", Median(g_samples["rebuild"]) / plain);
        std::printf("open (no index)             / plain read: %.3f\n", Median(g_samples["open"]) / plain);
        std::printf("forward pass                / plain read: %.3f\n", Median(g_samples["pass"]) / plain);
        std::printf("forward read, open included / plain read: %.3f\n", Median(g_samples["forward"]) / plain);
        std::printf("indexed file: forward read, open included / plain read: %.3f\n",
                    Median(g_samples["indexed forward"]) / plain);
    }
    std::filesystem::remove(g_path, error);
    std::filesystem::remove(g_indexedPath, error);
    std::filesystem::remove(QsfWriter::SidecarPath(g_indexedPath), error);
    return 0;
}
