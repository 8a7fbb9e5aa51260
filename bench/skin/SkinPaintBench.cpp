// Paints the default skin's main window as its paint event does (the
// background, the texts and the running indicators through
// CSkinLayout::DrawDialogImages) and makes one plain copy of its
// background, turn about in the same loop, so that a change of machine load
// falls on both alike. Each repetition reports both medians and their ratio;
// the "_median" rows give the medians over 9 repetitions:
//   build/bench/bench_skin_paint
#include "Viewer/skin/qt/SkinFolderResolver.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The main window with the default English skin from build/bin/skin, its
// texts filled in as while playing.
class MainWindow {
public:
    MainWindow() : m_layout(Services())
    {
        m_loaded = m_layout.LoadSkin(&m_window, "c:\\qarntech\\bin\\skin\\v_usa.xml", 16, -1, -1) > 0;
        for (const auto& [name, text] : { std::pair { "PlaySpeed", "x4" }, { "Calendar_Year", "2012" },
                 { "Calendar_Month", "03" }, { "Calendar_Hour", "09" }, { "Calendar_Min", "05" },
                 { "CalendarDate", "Monday, March 5, 2012" } })
            m_layout.SetText(&m_window, name, text);
    }

    bool Loaded() const { return m_loaded; }
    void Paint(QPainter& painter) const { m_layout.DrawDialogImages(&m_window, painter); }
    const QImage& Background() const { return m_layout.DialogOf(&m_window)->background; }

private:
    static SkinLayoutServices Services()
    {
        SkinLayoutServices services;
        services.programPath = "C:\\QarnTech\\Bin\\QarnViewer.exe";
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        services.resolve = FolderResolver("c:\\qarntech\\bin\\", bin.toStdString());
        return services;
    }

    QWidget m_window;
    CSkinLayout m_layout;
    bool m_loaded = false;
};

double MedianMicroseconds(std::vector<double>& seconds)
{
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<long>(seconds.size() / 2), seconds.end());
    return seconds[seconds.size() / 2] * 1e6;
}

template <typename Draw>
double TimeOnce(QImage& target, Draw draw)
{
    const auto start = std::chrono::steady_clock::now();
    {
        QPainter painter(&target);
        draw(painter);
    }
    benchmark::DoNotOptimize(target.constBits());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PaintAgainstCopy(benchmark::State& state)
{
    const MainWindow main;
    if (!main.Loaded()) {
        state.SkipWithError("the default skin did not load: build the tree first");
        return;
    }
    QImage target(main.Background().size(), QImage::Format_RGB32);
    std::vector<double> paint;
    std::vector<double> copy;
    for (auto _ : state) {
        paint.push_back(TimeOnce(target, [&](QPainter& painter) { main.Paint(painter); }));
        copy.push_back(TimeOnce(target, [&](QPainter& painter) { painter.drawImage(0, 0, main.Background()); }));
    }
    const double paintUs = MedianMicroseconds(paint);
    const double copyUs = MedianMicroseconds(copy);
    state.counters["paint_us"] = paintUs;
    state.counters["copy_us"] = copyUs;
    state.counters["ratio"] = copyUs > 0 ? paintUs / copyUs : 0; // target: 2 or less
}

BENCHMARK(PaintAgainstCopy)->Repetitions(9)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
