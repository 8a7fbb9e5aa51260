// Paints the default skin's main window as its paint event does (the
// background, the texts and the running indicators through
// CSkinLayout::DrawDialogImages) and, in the same run, makes one plain copy
// of its background; then prints the median time of the first over the
// median of the second. Without options it runs 9 repetitions in random
// order, so a change of machine load falls on both alike:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_skin_paint
#include "Viewer/skin/qt/SkinLayout.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The main window with the default English skin loaded from build/bin/skin,
// its texts filled in as while playing.
struct MainWindow {
    QWidget window;
    CSkinLayout layout { Services() };
    bool loaded = false;

    MainWindow()
    {
        loaded = layout.LoadSkin(&window, "c:\\qarntech\\bin\\skin\\v_usa.xml", 16, -1, -1) > 0;
        const std::pair<const char*, const char*> texts[] = { { "PlaySpeed", "x4" }, { "Calendar_Year", "2012" },
            { "Calendar_Month", "03" }, { "Calendar_Hour", "09" }, { "Calendar_Min", "05" },
            { "CalendarDate", "Monday, March 5, 2012" } };
        for (const auto& [name, text] : texts)
            layout.SetText(&window, name, text);
    }

    static SkinLayoutServices Services()
    {
        SkinLayoutServices services;
        services.programPath = "C:\\QarnTech\\Bin\\QarnViewer.exe";
        const fs::path bin = fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path() / "bin";
        services.resolve = [bin](const std::string& path) -> std::optional<fs::path> {
            const std::string prefix = "c:\\qarntech\\bin\\";
            std::string lower = path;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            if (lower.rfind(prefix, 0) != 0)
                return std::nullopt;
            std::string rest = path.substr(prefix.size());
            std::replace(rest.begin(), rest.end(), '\\', '/');
            return bin / rest;
        };
        return services;
    }
};

// Made in main(), after the application and gone before it.
MainWindow* g_main = nullptr;

MainWindow& Main()
{
    return *g_main;
}

QImage& Target()
{
    static QImage target(1024, 768, QImage::Format_RGB32);
    return target;
}

void DrawDialogImages(benchmark::State& state)
{
    MainWindow& main = Main();
    if (!main.loaded) {
        state.SkipWithError("the default skin did not load: build the tree first");
        return;
    }
    for (auto _ : state) {
        QPainter painter(&Target());
        main.layout.DrawDialogImages(&main.window, painter);
        benchmark::DoNotOptimize(Target().constBits());
    }
}

void PlainBackgroundCopy(benchmark::State& state)
{
    MainWindow& main = Main();
    if (!main.loaded) {
        state.SkipWithError("the default skin did not load: build the tree first");
        return;
    }
    const QImage& background = main.layout.DialogOf(&main.window)->background;
    for (auto _ : state) {
        QPainter painter(&Target());
        painter.drawImage(0, 0, background);
        benchmark::DoNotOptimize(Target().constBits());
    }
}

BENCHMARK(DrawDialogImages)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainBackgroundCopy)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Prints the usual table, then the painting's median against the copy's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                m_times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto paint = m_times.find("DrawDialogImages");
        const auto copy = m_times.find("PlainBackgroundCopy");
        if (paint == m_times.end() || copy == m_times.end() || Median(copy->second) <= 0)
            return;
        std::printf("DrawDialogImages / PlainBackgroundCopy: %.2f (median of %zu repetitions; target 2 or less)\n",
            Median(paint->second) / Median(copy->second), paint->second.size());
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

bool HasOption(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    MainWindow main;
    g_main = &main;
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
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
