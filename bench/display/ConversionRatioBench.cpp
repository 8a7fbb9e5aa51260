// Converts the same D1 4:2:0 frames to 24-bit pixels with each of the
// converter's routines, each kernel of the fast routine, and libswscale
// (yuv420p to bgr24; also kept from AVX, as the reference for the SSSE3
// kernel), then prints how each compares with libswscale: the
// median time of the repetitions over libswscale's median in the same run.
// Without options it runs 9 repetitions in random order, so a change of
// machine load falls on every candidate alike:
//   bench_display_conversion_ratio
#include "Viewer/display/Dither.h"
#include "Viewer/display/FastYuvToBgr.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
// The timed loops step through these frames in turn and wrap, f running 0 to 7 and then 0 again.
// At 414720 luma and 2 x 103680 chroma bytes a frame, the eight take about 5 MB.
constexpr int kFrames = 8;

// Frames with smooth gradients and some noise, as a camera gives them.
struct Frames {
    // The same index in all three lists gives the planes of one frame; rows are packed, 720 bytes
    // of luma and 360 of each chroma.
    std::vector<std::vector<std::uint8_t>> y, cb, cr;

    Frames()
    {
        // The fixed seed gives every run of the program the same noise, so timings of separate
        // runs rest on the same pixels.
        std::mt19937 random(7);
        for (int f = 0; f < kFrames; ++f) {
            std::vector<std::uint8_t> luma(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4);
            // The largest value is (719 + 575 + 63) / 6 + 15 = 241, so the cast to a byte never
            // wraps and the gradient has no sudden jumps.
            for (int row = 0; row < kHeight; ++row)
                for (int x = 0; x < kWidth; ++x)
                    luma[row * kWidth + x] = static_cast<std::uint8_t>((x + row + 9 * f) / 6 + random() % 16);
            // Cb stays within 96 to 159 and shifts by one with each frame; Cr stays within 97 to
            // 160, changes every seven samples and is the same in all frames.
            for (std::size_t i = 0; i < u.size(); ++i) {
                u[i] = static_cast<std::uint8_t>(96 + (i + f) % 64);
                v[i] = static_cast<std::uint8_t>(160 - (i / 7) % 64);
            }
            y.push_back(std::move(luma));
            cb.push_back(std::move(u));
            cr.push_back(std::move(v));
        }
    }

    YuvPlanes Planes(int f) { return {y[f].data(), cb[f].data(), cr[f].data()}; }
};

// Built on the first call and then shared. The callers fetch it before their timed loop, so making
// the frames is not counted.
Frames& SharedFrames()
{
    static Frames frames;
    return frames;
}

// Prepare runs once, outside the timing; a noFastPath of 1 measures the table routine and 0 the
// fast one.
void ConvertWithDither(benchmark::State& state, int noFastPath)
{
    CDither dither;
    if (!dither.Prepare(kWidth, kHeight, 1, noFastPath)) {
        state.SkipWithError("no buffer");
        return;
    }
    Frames& frames = SharedFrames();
    int f = 0;
    for (auto _ : state) {
        YuvPlanes planes = frames.Planes(f);
        void* bits = nullptr;
        dither.Convert(kWidth, kHeight, kWidth / 2, &planes, &bits);
        benchmark::DoNotOptimize(bits);
        f = (f + 1) % kFrames;
    }
    // One item is one frame, so the items per second in the table are frames per second.
    state.SetItemsProcessed(state.iterations());
}

void TableRoutine(benchmark::State& state)
{
    ConvertWithDither(state, 1);
}

void FastRoutine(benchmark::State& state)
{
    ConvertWithDither(state, 0);
}

// One kernel of the fast routine on its own, when the processor runs it.
void FastKernel(benchmark::State& state, qarn::display::FastKernel kernel)
{
    // A skipped run is reported as an error, which ReportRuns leaves out, so this kernel gets no
    // ratio line instead of a false one.
    if (!qarn::display::KernelAvailable(kernel)) {
        state.SkipWithError("the processor lacks this kernel's instructions");
        return;
    }
    std::vector<std::uint8_t> out(kWidth * kHeight * 3);
    Frames& frames = SharedFrames();
    int f = 0;
    for (auto _ : state) {
        qarn::display::ConvertFast(kernel, kWidth, kHeight, kWidth / 2, frames.Planes(f), out.data());
        benchmark::DoNotOptimize(out.data());
        f = (f + 1) % kFrames;
    }
    state.SetItemsProcessed(state.iterations());
}

void FastPortable(benchmark::State& state)
{
    FastKernel(state, qarn::display::FastKernel::Portable);
}

void FastSsse3(benchmark::State& state)
{
    FastKernel(state, qarn::display::FastKernel::Ssse3);
}

void FastAvx2(benchmark::State& state)
{
    FastKernel(state, qarn::display::FastKernel::Avx2);
}

// libswscale with the instruction sets it may use; it picks its routines
// when the context is made.
void SwscaleWith(benchmark::State& state, int cpuFlags)
{
    // The forced flags hold for the whole process, so they are set just before the context is made
    // and lifted straight after it.
    av_force_cpu_flags(cpuFlags);
    SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGR24,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    // -1 ends the forcing. It comes before the null check so that a failed context cannot leave
    // later benchmarks, which run in mixed order, with reduced flags.
    av_force_cpu_flags(-1);
    if (!context) {
        state.SkipWithError("no swscale context");
        return;
    }
    // The 64 bytes past the picture are slack for vector writes that run beyond the end of the
    // last row.
    std::vector<std::uint8_t> out(kWidth * kHeight * 3 + 64);
    Frames& frames = SharedFrames();
    int f = 0;
    for (auto _ : state) {
        const std::uint8_t* source[3] = {frames.y[f].data(), frames.cb[f].data(), frames.cr[f].data()};
        const int sourceStrides[3] = {kWidth, kWidth / 2, kWidth / 2};
        std::uint8_t* target[1] = {out.data()};
        const int targetStrides[1] = {kWidth * 3};
        sws_scale(context, source, sourceStrides, 0, kHeight, target, targetStrides);
        benchmark::DoNotOptimize(out.data());
        f = (f + 1) % kFrames;
    }
    sws_freeContext(context);
    state.SetItemsProcessed(state.iterations());
}

void Swscale(benchmark::State& state)
{
    SwscaleWith(state, -1);
}

// As on a processor without AVX2, the reference for the SSSE3 kernel.
void SwscaleWithoutAvx2(benchmark::State& state)
{
    // Only AVX and the sets that build on it are masked out; the SSE flags stay as detected. The
    // detected flags are complete here because SwscaleWith lifts its forcing each time.
    SwscaleWith(state, av_get_cpu_flags() & ~(AV_CPU_FLAG_AVX | AV_CPU_FLAG_AVX2 | AV_CPU_FLAG_FMA3 |
                                              AV_CPU_FLAG_FMA4 | AV_CPU_FLAG_XOP | AV_CPU_FLAG_AVX512 |
                                              AV_CPU_FLAG_AVX512ICL | AV_CPU_FLAG_SLOW_GATHER));
}

// The macro registers each function under its own name, and Finalize looks the results up by these
// names. Renaming a function without its entry there silently drops its ratio.
BENCHMARK(TableRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastPortable)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastSsse3)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastAvx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Swscale)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwscaleWithoutAvx2)->Unit(benchmark::kMicrosecond);

// Sorts its own copy, so the caller's order is kept. Nine values give the fifth; {4, 1, 3, 2}
// gives (2 + 3) / 2 = 2.5. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Prints the usual table, then each routine's median time per frame against
// libswscale's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the library also reports aggregates such as mean and standard deviation
        // as runs; counting them would distort the median, so only measured, error-free runs are
        // kept.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                m_perFrame[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    // The ratios wait until here because, with interleaved repetitions, a candidate and its
    // reference are complete only after the last run.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const struct {
            const char* candidate;
            const char* reference;
        } ratios[] = {
            {"TableRoutine", "Swscale"}, {"FastRoutine", "Swscale"},       {"FastPortable", "Swscale"},
            {"FastSsse3", "Swscale"},    {"FastAvx2", "Swscale"},          {"FastSsse3", "SwscaleWithoutAvx2"},
        };
        for (const auto& ratio : ratios) {
            const auto candidate = m_perFrame.find(ratio.candidate);
            const auto reference = m_perFrame.find(ratio.reference);
            // Either side is absent when a filter left it out or it was skipped. The check on the
            // reference's median also keeps the division below from a zero divisor.
            if (candidate == m_perFrame.end() || reference == m_perFrame.end() || Median(reference->second) <= 0)
                continue;
            // A value below 1 means faster than the reference: 300 against 600 microseconds prints
            // 0.50.
            std::printf("%s / %s: %.2f (median of %zu repetitions, time per D1 frame)\n", ratio.candidate,
                        ratio.reference, Median(candidate->second) / Median(reference->second),
                        candidate->second.size());
        }
    }

private:
    // Holds one time for each kept repetition, in the unit set at registration. That unit must be
    // the same for a candidate and its reference, as the ratio is taken without conversion.
    std::map<std::string, std::vector<double>> m_perFrame;
};

// Compares only the start of each argument, so "--benchmark_repetitions=3" matches whatever its
// value; the program name at index 0 is passed over.
bool HasOption(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Initialize removes the options it recognises from the list and lowers the count, so it works
    // on this copy and argv keeps its entries.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    // The default is added only when the user gave no such option, so a value from the command
    // line is never overridden.
    if (!HasOption(argc, argv, "--benchmark_repetitions"))
        arguments.push_back(repetitions);
    if (!HasOption(argc, argv, "--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaving);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
