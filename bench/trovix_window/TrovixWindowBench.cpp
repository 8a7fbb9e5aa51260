// Two figures of the motion search's dialog, each against the plain way of
// doing the same work in the same run, as the median of several runs:
//  - a D1 motion day searched in the offscreen dialog ("ViewSearchProcess"
//    on, so every picture is also shown), from Search all to the engine's
//    report that the run ended, against motionsearch's headless search of
//    the same day, which is timed to the same report (and also counts
//    finding the day and the first picture, which the dialog did before).
//    The time until Search all is enabled again is given beside it: the
//    dialog takes the report on a 100 ms timer, as the engine asks;
//  - one paint of the video window zoomed into a 704 x 576 picture, against
//    a plain QPainter::drawImage of the picture scaled to 320 x 240.
//   bench_trovix_window [--minutes N] [--runs N]

#include "Trovix/app/StartCommandLine.h"
#include "Trovix/ui/DlgMsearch.h"
#include "Trovix/ui/VideoWnd.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Trovix/engine/NorvatSearchDecoder.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "tools/motionsearch/DaySearch.h"
#include "tools/motionsearch/HeadlessSearch.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/MotionDay.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QApplication>
#include <QCheckBox>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qarn::trovix;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every message box answered at once.
struct SilentPrompter : qarn::platform::Prompter {
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return qarn::platform::IDOK;
    }
    void PostMessageBox(std::string, std::string, unsigned) override {}
    qarn::platform::PasswordEntry AskPassword(int) override { return {}; }
};

const AreaRect kLeftHalf { 0, 0, 160, 240 };

struct DialogTimes {
    double runEnded = 0; // to the engine's report that the run ended
    double buttonsBack = 0; // to Search all enabled again
};

DialogTimes DialogSearch()
{
    SilentPrompter prompter;
    motionsearch::UnpacedClock clock;
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    NorvatSearchDecoderFactory decoders;
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    const StartRequest request = ParseStartCommandLine("C:\\QarnTech\\Bin\\Trovix.exe 20240105\\0");
    CDlgMsearch dialog({ prompter, clock, machine, decoders, activator, request, "C:\\QarnTech\\Bin", {}, {}, {}, {} });
    dialog.show();
    if (!dialog.Initialize())
        return {};
    QWidget* searchAll = dialog.Control(4001);
    // Waits as the program's event loop does, asleep until an event comes
    // (the dialog's 100 ms clock brings one at the latest). A time limit
    // would make processEvents return at once, and the loop would spin a
    // core beside the search's threads.
    const auto waitFor = [](const std::function<bool()>& done) {
        while (!done())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    waitFor([&] { return dialog.Control(4021)->isEnabled(); });
    area::CDrawingBoard& board = dialog.VideoWindow().Board();
    board.SetEditEnabled(true);
    board.UseTool(area::DrawShape::Square);
    board.OnLButtonDown(0, { kLeftHalf.left, kLeftHalf.top });
    board.OnMouseMove(0, { kLeftHalf.right, kLeftHalf.bottom });
    board.OnLButtonUp(0, { kLeftHalf.right, kLeftHalf.bottom });
    static_cast<QCheckBox*>(dialog.Control(4026))->setChecked(true);
    static_cast<QCheckBox*>(dialog.Control(4027))->setChecked(true);
    // The engine is idle again once the run ended; its report (the run's
    // timer, queued to this thread) wakes the loop.
    DialogTimes times;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    dialog.OnSearchAll();
    waitFor([&] { return dialog.Engine().Mode() == SearchMode::Idle; });
    times.runEnded = since();
    waitFor([&] { return searchAll->isEnabled(); });
    times.buttonsBack = since();
    std::fprintf(stderr, "dialog rows: %zu\n", dialog.Items().size());
    dialog.CloseProgram();
    return times;
}

double HeadlessSearch()
{
    motionsearch::DaySearchRequest request;
    request.drive = 'D';
    request.date = "20240105";
    request.channel = 0;
    request.area = kLeftHalf;
    size_t rows = 0;
    const double seconds = Seconds([&] { rows = motionsearch::SearchDay(request).rows.size(); });
    std::fprintf(stderr, "headless rows: %zu\n", rows);
    return seconds;
}

// A 704 x 576 picture of bands, delivered as the decoder gives it.
void Deliver(CVideoWnd& window)
{
    const int width = 704, height = 576;
    std::vector<uint8_t> y(width * height), u(width * height / 4, 100), v(width * height / 4, 160);
    for (int i = 0; i < width * height; ++i)
        y[i] = static_cast<uint8_t>((i % width) * 255 / width);
    window.SetPictureSize(width, height, width / 2, height / 2);
    window.SetFrame(PicturePlanes { y.data(), u.data(), v.data(), width, height });
}

void Paints(int runs, std::vector<double>& zoomed, std::vector<double>& plain)
{
    CVideoWnd window;
    window.show();
    Deliver(window);
    for (int i = 0; i < 10; ++i)
        window.OnWheel(window.mapToGlobal(QPoint(160, 120)), -120);
    const HeldPicture held = window.Picture();
    QImage picture(held.width, held.height, QImage::Format_RGB888);
    for (int y = 0; y < held.height; ++y)
        std::memcpy(picture.scanLine(y), held.bgr.data() + static_cast<size_t>(held.height - 1 - y) * held.width * 3,
            static_cast<size_t>(held.width) * 3);
    constexpr int kPaints = 200;
    for (int run = 0; run < runs; ++run) {
        zoomed.push_back(Seconds([&] {
            for (int i = 0; i < kPaints; ++i)
                (void)window.Painted();
        }) / kPaints);
        plain.push_back(Seconds([&] {
            for (int i = 0; i < kPaints; ++i) {
                QImage target(320, 240, QImage::Format_RGB32);
                QPainter painter(&target);
                painter.drawImage(target.rect(), picture);
            }
        }) / kPaints);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int minutes = 2;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        (option == "--minutes" ? minutes : runs) = std::atoi(argv[i + 1]);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    const fs::path folder = fs::temp_directory_path() / ("bench_trovix_window." + std::to_string(getpid()));
    fs::create_directories(folder / "C" / "qarntech" / "bin");
    fs::create_directories(folder / "home");

    qsfgen::GeneratorOptions options;
    options.drive = folder / "D";
    options.cameras = 1;
    options.hours = 1;
    options.minutesPerFile = minutes;
    options.width = 720;
    options.height = 576;
    options.frameRate = 5;
    options.motionDay = true;
    qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
    std::erase_if(plan.recordings, [](const qsfgen::RecordingPlan& r) { return r.repeatedHour; });
    qsfgen::PlanMotionDay(plan);
    qsfgen::GeneratorReport report;
    std::string error;
    if (!qsfgen::GenerateArchive(plan, qarn::playback::LogFileKey(), 2, report, error)) {
        std::fprintf(stderr, "cannot generate the day: %s\n", error.c_str());
        return 1;
    }
    setenv("QARN_HOME", (folder / "home").c_str(), 1);
    setenv("QARN_DRIVES", ("C=" + (folder / "C").string() + ";D=" + (folder / "D").string()).c_str(), 1);
    qarn::platform::Volumes::Instance().Reload();
    qarn::platform::SetProgramFolder(fs::path(argv[0]).parent_path().parent_path() / "bin");

    std::vector<double> dialog, buttons, headless, ratios, buttonRatios;
    for (int run = 0; run < runs; ++run) {
        const DialogTimes times = DialogSearch();
        dialog.push_back(times.runEnded);
        buttons.push_back(times.buttonsBack);
        headless.push_back(HeadlessSearch());
        ratios.push_back(dialog.back() / headless.back());
        buttonRatios.push_back(buttons.back() / headless.back());
    }
    std::printf("search of a D1 motion day (%d minutes a file), median of %d:\n", minutes, runs);
    std::printf("  dialog (ViewSearchProcess on) %.3f s, motionsearch_core %.3f s, ratio %.2f (at most 1.25)\n",
        Median(dialog), Median(headless), Median(ratios));
    std::printf("  until Search all is enabled again (the end's 100 ms timer) %.3f s, ratio %.2f\n", Median(buttons),
        Median(buttonRatios));

    std::vector<double> zoomed, plain;
    Paints(runs, zoomed, plain);
    std::printf("paint of a zoomed 704 x 576 picture %.3f ms, plain drawImage to 320 x 240 %.3f ms, ratio %.2f "
                "(at most 2)\n",
        Median(zoomed) * 1000, Median(plain) * 1000, Median(zoomed) / Median(plain));
    fs::remove_all(folder);
    return 0;
}
