// Dresses a window as Clarifex's "Clarifex" skin dialog (the builder reads
// and parses the skin file again, loads its pictures and makes the dialog's
// elements) and, turn about in the same loop, parses the same file with
// plain pugixml and loads the same pictures with QImage, so that a change of
// machine load falls on both alike. Each repetition reports both medians and
// their ratio; the "_median" rows give the medians over 9 repetitions:
//   build/bench/bench_clarifex_skin
#include "Clarifex/skin/SkinBuilder.h"

#include "Viewer/skin/qt/SkinFolderResolver.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

QString BinFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
}

SkinLayoutServices Services()
{
    SkinLayoutServices services;
    services.programPath = "C:\\QarnTech\\Bin\\Clarifex.exe";
    services.resolve = FolderResolver("c:\\qarntech\\bin\\", BinFolder().toStdString());
    return services;
}

double MedianMicroseconds(std::vector<double>& seconds)
{
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<long>(seconds.size() / 2), seconds.end());
    return seconds[seconds.size() / 2] * 1e6;
}

template <typename Work>
double TimeOnce(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain way: the file parsed, every "file" named in the "Clarifex"
// dialog loaded as a picture.
void PlainParseAndLoad(const std::string& file, const QString& skinFolder)
{
    pugi::xml_document document;
    if (!document.load_file(file.c_str()))
        return;
    for (const pugi::xpath_node& node : document.select_nodes("//*[@name='Clarifex']//file")) {
        QImage picture(skinFolder + QString::fromUtf8(node.node().child_value()), "BMP");
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void DressAgainstPlainParse(benchmark::State& state)
{
    QWidget main;
    QWidget window;
    CSkinBuilder builder(Services());
    if (builder.LoadSkin(&main, "C:\\QarnTech\\Bin\\skin\\I_USA.xml") == 0) {
        state.SkipWithError("Clarifex's skin did not load: build the tree first");
        return;
    }
    const std::string file = (BinFolder() + QStringLiteral("/skin/I_USA.xml")).toStdString();
    const QString skinFolder = BinFolder() + QStringLiteral("/skin/");
    std::vector<double> dress;
    std::vector<double> plain;
    for (auto _ : state) {
        dress.push_back(TimeOnce([&] {
            builder.AttachDialog(CSkinBuilder::kMainDialog, &window);
            builder.DetachDialog(&window);
        }));
        plain.push_back(TimeOnce([&] { PlainParseAndLoad(file, skinFolder); }));
    }
    const double dressUs = MedianMicroseconds(dress);
    const double plainUs = MedianMicroseconds(plain);
    state.counters["dress_us"] = dressUs;
    state.counters["plain_us"] = plainUs;
    state.counters["ratio"] = plainUs > 0 ? dressUs / plainUs : 0; // target: 2 or less
}

BENCHMARK(DressAgainstPlainParse)->Repetitions(9)->Unit(benchmark::kMicrosecond);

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
