// Builds one large recording (size in MiB from --size-mb=N, 1024 by default,
// after checking the free space), reads it once so that every measurement
// finds it in the page cache, then measures, --reps=N times each (5 by
// default): a plain sequential read in 1 MiB blocks, the index rebuild scan,
// the file source's open and forward pass (the recording has no index: the
// pass finds its entries, and the whole index is asked for at its end), and
// the source's open and forward pass of the same bytes under a second name
// that has a sidecar index beside it, and prints the
// medians and their ratios to the plain read. Also a plain read as the
// source reads: blocks of its size in page-aligned memory (the system copies
// pages to pages faster than into a vector's memory, 16 bytes past a page);
// and that read with one copy of every packet into a buffer of its own: what
// handing each packet over in its own block costs at the least. The repetitions run in rounds,
// every measurement once a round, so that a change in the machine's load
// falls on all of them alike. Each measurement is taken twice: the time on
// the clock and the processor time of the reading thread (its own work and
// the system's work for it), which leaves out the time the thread waited for
// a processor on a busy machine. Never run as a test.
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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <memory>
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
// Seconds of every repetition, by measurement: on the clock, and the
// reading thread's processor seconds.
std::map<std::string, std::vector<double>> g_samples;
std::map<std::string, std::vector<double>> g_cpuSamples;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A point in time on both clocks.
struct Stamp {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = ThreadCpuSeconds();
};

// Seconds since the stamp on both clocks.
struct Span {
    double wall = 0;
    double cpu = 0;
};

Span Since(const Stamp& start)
{
    const Stamp end;
    return {std::chrono::duration<double>(end.wall - start.wall).count(), end.cpu - start.cpu};
}

void Keep(const std::string& name, Span span)
{
    g_samples[name].push_back(span.wall);
    g_cpuSamples[name].push_back(span.cpu);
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
        const Stamp start;
        work();
        Keep(name, Since(start));
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(g_path)));
}

// A block of memory that begins at a page.
struct alignas(QsfReadAhead::kPageSize) Page {
    uint8_t bytes[QsfReadAhead::kPageSize];
};

struct AlignedBlock {
    explicit AlignedBlock(size_t size)
        : pages(std::make_unique_for_overwrite<Page[]>(size / sizeof(Page))), data(reinterpret_cast<uint8_t*>(pages.get())),
          size(size)
    {
    }
    std::unique_ptr<Page[]> pages;
    uint8_t* data;
    size_t size;
};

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

// The whole file in blocks of the source's size and alignment; `each` is
// given every block read.
template <typename Each>
void ReadInSourceBlocks(Each each)
{
    AlignedBlock block(QsfReadAhead::kBlockSize);
    CRawFile file;
    file.Open(g_path.string());
    for (int got; (got = file.Read(block.data, static_cast<int>(block.size))) > 0;)
        each(block.data, static_cast<size_t>(got));
}

void PlainReadAsTheSource(benchmark::State& state)
{
    Timed(state, "aligned", [] {
        uint64_t sum = 0;
        ReadInSourceBlocks([&sum](const uint8_t* bytes, size_t) { sum += bytes[0]; });
        benchmark::DoNotOptimize(sum);
    });
}

// The source's plain read, each block then copied packet by packet into one
// reused packet buffer.
void PlainReadAndCopy(benchmark::State& state)
{
    Timed(state, "copied", [] {
        std::vector<uint8_t> packet(g_packetBytes);
        uint64_t sum = 0;
        ReadInSourceBlocks([&](const uint8_t* bytes, size_t got) {
            for (size_t at = 0; at < got; at += g_packetBytes) {
                const size_t count = std::min(g_packetBytes, got - at);
                std::memcpy(packet.data(), bytes + at, count);
                benchmark::DoNotOptimize(packet.data());
                benchmark::ClobberMemory();
            }
            sum += packet[0];
        });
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
        const Stamp start;
        source.Open(path.string());
        const Span open = Since(start);
        if (path == g_indexedPath && source.Index().entries.size() * qsf::kIndexEntrySize != g_sidecar.size())
            std::fprintf(stderr, "the sidecar index was not taken\n");
        const Stamp passStart;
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
        const Span pass = Since(passStart);
        benchmark::DoNotOptimize(sink.bytes);
        Keep(prefix + "open", open);
        Keep(prefix + "pass", pass);
        Keep(prefix + "forward", {open.wall + pass.wall, open.cpu + pass.cpu});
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

// The medians on both clocks, then each measurement against the plain read.
void Report(int reps)
{
    const double plain = Median(g_samples["plain"]);
    const double plainCpu = Median(g_cpuSamples["plain"]);
    if (plain <= 0 || plainCpu <= 0)
        return;
    std::printf("medians of %d runs, ms on the clock / of processor time:\n", reps);
    const char* const parts[] = {"plain", "aligned", "rebuild", "open", "pass", "indexed open", "indexed pass"};
    for (const char* part : parts)
        std::printf("  %-13s %7.1f / %7.1f\n", part, Median(g_samples[part]) * 1e3, Median(g_cpuSamples[part]) * 1e3);
    const struct {
        const char* label;
        const char* name;
    } ratios[] = {{"plain read as the source reads", "aligned"},
                  {"the same + packet copies   ", "copied"},
                  {"index rebuild scan         ", "rebuild"},
                  {"open (no index)            ", "open"},
                  {"forward pass               ", "pass"},
                  {"forward read, open included", "forward"},
                  {"indexed file: forward read, open included", "indexed forward"}};
    std::printf("against the plain read:                      clock  processor\n");
    for (const auto& ratio : ratios)
        std::printf("%-42s %6.3f %6.3f\n", ratio.label, Median(g_samples[ratio.name]) / plain,
                    Median(g_cpuSamples[ratio.name]) / plainCpu);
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
                                        {"PlainReadAsTheSource", PlainReadAsTheSource},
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
    Report(reps);
    std::filesystem::remove(g_path, error);
    std::filesystem::remove(g_indexedPath, error);
    std::filesystem::remove(QsfWriter::SidecarPath(g_indexedPath), error);
    return 0;
}
