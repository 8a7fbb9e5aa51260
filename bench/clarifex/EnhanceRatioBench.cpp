// The post-processing chain on D1 frames (4:2:0 to bottom-up BGR, a 3 x 3
// Gaussian through the enhancement engine, the digital zoom's scaling of a
// zoomed window back to the whole picture) and each engine filter, against
// the same work done plainly with OpenCV in the same run; then the ratio of
// each pair (median CPU time of the repetitions over OpenCV's median) and the
// deinterlacer's CPU time per frame. OpenCV runs on one thread, as the engine
// does. Without options it runs 9 repetitions in random order:
//   bench_clarifex_enhance
#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/core/YuvToRgbConverter.h"
#include "Viewer/display/DigitalZoom.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qarn::clarifex;

constexpr int kWidth = 720;
constexpr int kHeight = 480;
// Ties a pair together by name: Register appends it and PairReporter searches with it, so the
// literal name given to PlainChain has to end in the same text.
constexpr char kPlainSuffix[] = "/OpenCV";

// One D1 frame as 4:2:0 planes and as top-down BGR.
struct Frame {
    // The Y plane takes 720 * 480 = 345600 bytes, followed by U and V with 86400 each, 518400 in
    // all.
    std::vector<std::uint8_t> yuv;
    cv::Mat bgr;

    Frame() : yuv(kWidth * kHeight * 3 / 2)
    {
        // The fixed seed produces the same noise in every run, which keeps results comparable
        // between runs.
        std::mt19937 random(11);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                yuv[static_cast<std::size_t>(y) * kWidth + x] = static_cast<std::uint8_t>((x + y) / 5 + random() % 24);
        for (std::size_t i = kWidth * kHeight; i < yuv.size(); ++i)
            yuv[i] = static_cast<std::uint8_t>(100 + i % 57);
        // This Mat only wraps yuv without copying it: 480 * 3 / 2 = 720 rows of 720 bytes, the
        // layout the I420 conversion expects.
        cv::Mat i420(kHeight * 3 / 2, kWidth, CV_8UC1, yuv.data());
        cv::cvtColor(i420, bgr, cv::COLOR_YUV2BGR_I420);
    }
    YuvPlanes Planes()
    {
        std::uint8_t* y = yuv.data();
        // U starts at byte 345600 and V at 345600 * 5 / 4 = 432000. The pointers stay valid as
        // long as yuv is not resized.
        return {y, y + kWidth * kHeight, y + kWidth * kHeight * 5 / 4};
    }
};

// The frame is built on the first call. Each benchmark fetches it before its loop, so building it
// is not timed.
Frame& SharedFrame()
{
    static Frame frame;
    return frame;
}

// An engine over the image library beside the programs.
struct Engine {
    // Must stay declared before engine, whose initialiser uses it; members are constructed in
    // declaration order.
    IplLibrary library;
    CEnhanceEngine engine{library};
    bool ready = false;

    Engine()
    {
        const LinearParameters linear;
        const NoiseParameters noise;
        const ContrastParameters contrast;
        // Create runs only after Load has succeeded, and only a return of 1 counts as ready.
        ready = library.Load() && engine.Create(kWidth, kHeight, &linear, &noise, &contrast) == 1;
    }
};

// One body serves every engine filter through a member pointer. Setting up the engine stays
// outside the timed loop, while LoadPicture is inside it and counts towards the engine's side of
// the ratio.
void EngineFilter(benchmark::State& state, int (CEnhanceEngine::*filter)())
{
    Engine e;
    if (!e.ready) {
        state.SkipWithError("the image library is missing");
        return;
    }
    const Frame& frame = SharedFrame();
    for (auto _ : state) {
        e.engine.LoadPicture(frame.bgr.data);
        (e.engine.*filter)();
        benchmark::DoNotOptimize(e.engine.GetResult());
    }
}

template <typename Work>
void Plain(benchmark::State& state, Work work)
{
    const Frame& frame = SharedFrame();
    // Declared outside the loop so that OpenCV reuses its buffer after the first pass instead of
    // allocating one each time.
    cv::Mat out;
    for (auto _ : state) {
        work(frame.bgr, out);
        benchmark::DoNotOptimize(out.data);
    }
}

// The weights add up to 1, so a flat area of 100 stays 5 * 100 - 4 * 100 = 100. Those of kHighPass
// add up to 0, which turns the same area into 0.
const cv::Mat kSharpen = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
const cv::Mat kHighPass = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 8, -1, -1, -1, -1);

void Register()
{
    struct Pair {
        const char* name;
        int (CEnhanceEngine::*filter)();
        void (*plain)(const cv::Mat&, cv::Mat&);
    };
    static const Pair pairs[] = {
        {"Median", &CEnhanceEngine::Median, [](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, 3); }},
        {"SmoothConvolution", &CEnhanceEngine::SmoothConvolution,
         [](const cv::Mat& in, cv::Mat& out) { cv::blur(in, out, {3, 3}, {-1, -1}, cv::BORDER_REPLICATE); }},
        {"Sharpenconv", &CEnhanceEngine::SharpenConvolution,
         [](const cv::Mat& in, cv::Mat& out) {
             cv::Mat high;
             // Depth -1 keeps 8 bits, so negative responses become 0 and the addition can only
             // brighten. A pixel of 110 among eight of 100 gives 880 - 800 = 80 and ends at 190;
             // one of 100 among eight of 110 gives -80, stored as 0, and stays 100.
             cv::filter2D(in, high, -1, kHighPass, {-1, -1}, 0, cv::BORDER_REPLICATE);
             cv::add(in, high, out);
         }},
        {"Gaussian", &CEnhanceEngine::Gaussian,
         [](const cv::Mat& in, cv::Mat& out) { cv::GaussianBlur(in, out, {3, 3}, 0, 0, cv::BORDER_REPLICATE); }},
        {"Sharpen", &CEnhanceEngine::Sharpen,
         [](const cv::Mat& in, cv::Mat& out) { cv::filter2D(in, out, -1, kSharpen, {-1, -1}, 0, cv::BORDER_REPLICATE); }},
        {"Gray", &CEnhanceEngine::Gray,
         [](const cv::Mat& in, cv::Mat& out) {
             cv::Mat grey;
             // Expanded to three channels again afterwards, so the output has the same layout as
             // the input.
             cv::cvtColor(in, grey, cv::COLOR_BGR2GRAY);
             cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
         }},
        {"STAdaptiveDenoise", &CEnhanceEngine::STAdaptiveDenoise,
         [](const cv::Mat& in, cv::Mat& out) {
             cv::blur(in, out, {3, 3}, {-1, -1}, cv::BORDER_REPLICATE);
             // The scaling saturates: 160 becomes 200, while 210 would be 262.5 and is stored as
             // 255.
             out.convertTo(out, CV_8U, 1.25);
         }},
    };
    for (const Pair& pair : pairs) {
        benchmark::RegisterBenchmark(pair.name, EngineFilter, pair.filter)->Unit(benchmark::kMicrosecond);
        // The template argument is spelled out because Plain is passed on as a callable, where it
        // cannot be deduced.
        benchmark::RegisterBenchmark((std::string(pair.name) + kPlainSuffix).c_str(), Plain<decltype(pair.plain)>,
                                     pair.plain)
            ->Unit(benchmark::kMicrosecond);
    }
}

// The zoom window four steps in around the centre.
qarn::display::DigitalZoom ZoomedWindow()
{
    qarn::display::DigitalZoom zoom;
    qarn::display::ResetDigitalZoom(zoom, kWidth, kHeight, 48);
    for (int i = 0; i < 4; ++i)
        qarn::display::DigitalZoomStep(zoom, true, kWidth / 2, kHeight / 2, kWidth, kHeight, kWidth, kHeight);
    return zoom;
}

void Chain(benchmark::State& state)
{
    Engine e;
    YuvToRgbConverter converter;
    if (!e.ready || !converter.Prepare(kWidth, kHeight)) {
        state.SkipWithError("the image library is missing");
        return;
    }
    const auto zoom = ZoomedWindow();
    // Each buffer holds 720 * 480 * 3 = 1036800 bytes and is allocated once, outside the timing.
    std::vector<std::uint8_t> display(kWidth * kHeight * 3), temp(kWidth * kHeight * 3);
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        const std::uint8_t* rgb = converter.Convert(kWidth, kHeight, kWidth / 2, frame.Planes(), nullptr);
        e.engine.LoadPicture(rgb);
        e.engine.Gaussian();
        qarn::display::RenderZoomed(zoom, kWidth, kHeight, e.engine.GetResult(), display.data(), temp.data());
        benchmark::DoNotOptimize(display.data());
    }
}

void PlainChain(benchmark::State& state)
{
    const auto zoom = ZoomedWindow();
    // cv::Rect takes a width and height, hence the subtractions. The window must lie inside the
    // picture, or taking smooth(window) below throws.
    const cv::Rect window(zoom.left, zoom.top, zoom.right - zoom.left, zoom.bottom - zoom.top);
    Frame& frame = SharedFrame();
    cv::Mat i420(kHeight * 3 / 2, kWidth, CV_8UC1, frame.yuv.data());
    cv::Mat bgr, flipped, smooth, display;
    for (auto _ : state) {
        cv::cvtColor(i420, bgr, cv::COLOR_YUV2BGR_I420);
        // Flip code 0 reverses the rows, which accounts for the bottom-up order of the engine's
        // chain.
        cv::flip(bgr, flipped, 0);
        cv::GaussianBlur(flipped, smooth, {3, 3}, 0, 0, cv::BORDER_REPLICATE);
        // smooth(window) is a view, not a copy. The target size is given, so the two zero scale
        // factors are ignored.
        cv::resize(smooth(window), display, {kWidth, kHeight}, 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(display.data);
    }
}

void Deinterlace(benchmark::State& state)
{
    // Neither Load nor Create is called here, and unlike the other engine benchmarks this one has
    // no path that skips it.
    CEnhanceEngine engine{IplLibrary()};
    const Frame& frame = SharedFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.DeinterlaceFrame(frame.bgr.data, frame.bgr.data, kWidth, kHeight));
}

BENCHMARK(Chain)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainChain)->Name("Chain/OpenCV")->Unit(benchmark::kMicrosecond);
BENCHMARK(Deinterlace)->Unit(benchmark::kMillisecond);

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Nine
// values give the fifth; 1, 2, 3 and 10 give (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The usual table, then every "X" over its "X/OpenCV" and the deinterlacer.
class PairReporter : public benchmark::ConsoleReporter {
public:
    // Keeps single repetitions only: the library also reports mean, median and deviation rows,
    // which would otherwise be counted as further samples. Times collect over all calls until
    // Finalize.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                m_times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, times] : m_times) {
            // For the key "Gray/OpenCV" this looks for "Gray/OpenCV/OpenCV" and finds nothing, so
            // each pair prints once, from the engine's side. A pair with one half filtered out
            // prints nothing.
            const auto plain = m_times.find(name + kPlainSuffix);
            if (plain != m_times.end() && Median(plain->second) > 0)
                std::printf("%s over OpenCV: %.2f (median CPU time of %zu repetitions, per D1 frame)\n", name.c_str(),
                            Median(times) / Median(plain->second), times.size());
        }
        // The times are in the unit the benchmark was registered with, so the "ms" printed here
        // depends on kMillisecond in that registration.
        const auto deinterlace = m_times.find("Deinterlace");
        if (deinterlace != m_times.end())
            std::printf("Deinterlace: %.1f ms CPU time per D1 frame (median)\n", Median(deinterlace->second));
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    // Writable arrays, because the argument list holds char pointers; they live until main
    // returns, as the list only points at them.
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    // Compares prefixes, so "--benchmark_repetitions=3" counts as given and the default is not
    // added.
    const auto given = [&](const char* prefix) {
        return std::any_of(argv + 1, argv + argc,
                           [&](const char* a) { return std::strncmp(a, prefix, std::strlen(prefix)) == 0; });
    };
    if (!given("--benchmark_repetitions"))
        arguments.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaving);
    int count = static_cast<int>(arguments.size());
    // The engine filters on one thread; OpenCV would otherwise spread its
    // share over every core and the ratio would compare unlike work.
    cv::setNumThreads(1);
    // The pairs have to be registered before RunSpecifiedBenchmarks; the BENCHMARK lines above
    // registered theirs before main began.
    Register();
    benchmark::Initialize(&count, arguments.data());
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
