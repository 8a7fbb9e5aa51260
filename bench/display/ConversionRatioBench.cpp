// Converts the same D1 4:2:0 frames to 24-bit pixels with each of the
// converter's routines and with libswscale (yuv420p to bgr24), then prints
// how each compares with libswscale.
#include "Viewer/display/Dither.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kFrames = 8;

// Frames with smooth gradients and some noise, as a camera gives them.
struct Frames {
    std::vector<std::vector<std::uint8_t>> y, cb, cr;

    Frames()
    {
        std::mt19937 random(7);
        for (int f = 0; f < kFrames; ++f) {
            std::vector<std::uint8_t> luma(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4);
            for (int row = 0; row < kHeight; ++row)
                for (int x = 0; x < kWidth; ++x)
                    luma[row * kWidth + x] = static_cast<std::uint8_t>((x + row + 9 * f) / 6 + random() % 16);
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

Frames& SharedFrames()
{
    static Frames frames;
    return frames;
}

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

void Swscale(benchmark::State& state)
{
    SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGR24,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context) {
        state.SkipWithError("no swscale context");
        return;
    }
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

BENCHMARK(TableRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Swscale)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each routine's time per frame against libswscale's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_perFrame[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto reference = m_perFrame.find("Swscale");
        if (reference == m_perFrame.end() || reference->second <= 0)
            return;
        for (const char* name : {"TableRoutine", "FastRoutine"})
            if (m_perFrame.count(name))
                std::printf("%s / libswscale: %.2f (time per D1 frame)\n", name, m_perFrame[name] / reference->second);
    }

private:
    std::map<std::string, double> m_perFrame;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
