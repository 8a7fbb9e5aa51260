#include "Viewer/shell/printing/PrintImageCommand.h"
#include "tests/Viewer/display/window/WindowTestKit.h"
#include "PdfPages.h"

#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/state/PlayState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace qarn::printing {
namespace {

using display::test::FakeSite;
using display::test::FrameFeed;

QString OutputPath(const QString& name)
{
    // Made on demand, since saving an image does not create missing folders.
    QDir().mkpath(QStringLiteral(QARN_SCREENSHOT_DIR));
    return QStringLiteral(QARN_SCREENSHOT_DIR "/") + name;
}

// Four cameras, each window showing one picture of its own grey.
struct Cameras : display::test::WindowWorld, IPictureSites {
    // The greys rise with the channel number, so a test can tell cameras apart by comparing
    // brightness without knowing exact pixel values.
    static constexpr uint8_t kLuma[] = {60, 110, 160, 210};

    Cameras()
    {
        // This play state serves the windows only; each test gives its command a separate one with
        // the print list.
        playState.playMode = kPlayStepForward;
        playState.nativeSize = 0;
        resources.printTitle = "Camera picture";
        resources.printLabels = {"Date: ", "Time: ", "Camera: ", "Note: "};
        for (int channel = 0; channel < 4; ++channel) {
            auto window = std::make_unique<::CVideoWnd>(Deps(channel));
            window->SetSite(&sites[channel]);
            window->PlaceWindow({0, 0, 352, 288});
            feeds.push_back(std::make_unique<FrameFeed>(*window));
            // The frame is queued before decoding starts, so the decoder finds it at once.
            feeds.back()->Feed({kLuma[channel], 1000});
            EXPECT_TRUE(window->StartDecoding(0, qsf::kMpeg4Guid, std::vector<uint8_t>(200, 1), feeds.back()->Supply()));
            // Decoding runs on the window's own threads. Without this wait a test could ask for a
            // picture before there is one.
            EXPECT_TRUE(sites[channel].WaitForShown(1));
            windows.push_back(std::move(window));
        }
    }
    ~Cameras() override
    {
        for (size_t n = 0; n < windows.size(); ++n) {
            // The order matters: ask the threads to stop, end the supply of frames, and only then
            // wait. Waiting before the feed has ended could hang on a thread that still wants a
            // frame.
            windows[n]->StopThreads(false);
            feeds[n]->End();
            windows[n]->WaitThreads(false);
        }
        // The feeds were built over the windows, so they go while the windows still exist.
        feeds.clear();
    }
    void PrintPicture(int channel, engine::PrinterPage& page) override
    {
        printed.push_back(channel);
        // The time is fixed so that the pages do not change from run to run, and the channel is
        // passed on counted from 1. The at() call throws for a channel without a window instead of
        // reading past the vector.
        windows.at(static_cast<size_t>(channel))->PrintPicture(page, {2024, 1, 5, 5, 9, 30, 0}, channel + 1, "");
    }

    FakeSite sites[4];
    std::vector<std::unique_ptr<::CVideoWnd>> windows;
    std::vector<std::unique_ptr<FrameFeed>> feeds;
    std::vector<int> printed;
};

// Prints the preview's pages to a PDF file, as the operator's Print would.
struct PdfPreview : IPrintPreviewPrompter {
    bool ShowPrintPreview(QPrinter& printer, const PaintPages& paint) override
    {
        ++shown;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Read after the switch to PDF, because changing the output format can change the page's
        // metrics. The test later draws its images at this size and resolution.
        pageSize = QSize(printer.width(), printer.height());
        resolution = printer.logicalDpiX();
        paint(printer);
        return true;
    }
    QString file;
    int shown = 0;
    QSize pageSize;
    int resolution = 0;
};

TEST(PrintImage, PdfHasOnePagePerChosenCameraEachShowingItsPicture)
{
    Cameras cameras;
    PlayState state;
    state.printChannels[0] = 2;
    state.printChannels[1] = -1; // an unused entry: no page
    state.printChannels[2] = 0;
    state.printChannels[3] = 3;
    // Counts entries in the list, not pages: four entries, one of them unused, give three pages.
    state.nPrintCount = 4;
    PdfPreview preview;
    preview.file = OutputPath(QStringLiteral("print_three_cameras.pdf"));
    // A PDF left by an earlier run must not satisfy the page count below.
    QFile::remove(preview.file);
    PrintImageCommand command({state, 4, [] { return true; }, preview, cameras});

    ASSERT_TRUE(command.OnPrintImage());
    EXPECT_EQ(preview.shown, 1);
    // Pages follow the order of the list, not of the channel numbers. This is checked before the
    // pages are recorded again below, since that asks the same cameras once more.
    EXPECT_EQ(cameras.printed, (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(qarn::test::PdfPageCount(preview.file), 3);

    // The printer's pages rendered at an eighth of its resolution: each
    // shows its camera's grey in the middle, the page's edge white.
    ASSERT_GT(preview.resolution, 0);
    const std::vector<QPicture> pages = RecordPicturePages(command.ChosenChannels(), cameras, preview.pageSize);
    ASSERT_EQ(pages.size(), 3u);
    const int order[] = {2, 0, 3};
    int lastGreyOfCamera[4] = {};
    for (size_t i = 0; i < pages.size(); ++i) {
        QImage image(preview.pageSize / 8, QImage::Format_RGB32);
        // Dots per metre are dots per inch divided by 0.0254. The image has an eighth of the
        // printer's resolution to match its size; at 1200 dpi, for example, 150 / 0.0254 rounds to
        // 5906.
        image.setDotsPerMeterX(qRound(preview.resolution / 8 / 0.0254));
        image.setDotsPerMeterY(qRound(preview.resolution / 8 / 0.0254));
        // Starts black, so the white found at the edges below proves that the page painted its own
        // background.
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.scale(1.0 / 8, 1.0 / 8);
        DrawRecordedPage(painter, pages[i]);
        painter.end();
        EXPECT_TRUE(image.save(OutputPath(QStringLiteral("print_three_cameras_page%1.png").arg(i + 1))));
        // Samples halfway across and 36.6% down, a spot inside the picture. The product comes
        // first because 366 / 1000 alone would be 0 in integer arithmetic; a height of 1000 gives
        // row 366.
        const int grey = qGray(image.pixel(image.width() / 2, image.height() * 366 / 1000));
        // The wide limits only rule out the black fill and the white paper; the comparison after
        // the loop tells the cameras apart.
        EXPECT_GT(grey, 20) << "page " << i + 1;
        EXPECT_LT(grey, 250) << "page " << i + 1;
        EXPECT_EQ(image.pixel(2, image.height() / 2) & 0xFFFFFF, 0xFFFFFFu) << "page " << i + 1;
        EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3) & 0xFFFFFF, 0xFFFFFFu) << "page " << i + 1;
        // Files the grey under its camera: the first page, i = 0, belongs to camera 2.
        lastGreyOfCamera[order[i]] = grey;
    }
    // Only the order is compared, as the exact greys depend on decoding and scaling. Camera 1 was
    // not chosen, so its entry stays 0 and is left out.
    EXPECT_LT(lastGreyOfCamera[0], lastGreyOfCamera[2]);
    EXPECT_LT(lastGreyOfCamera[2], lastGreyOfCamera[3]);
}

TEST(PrintImage, PreviewOnlyAfterOkWithAPictureChosen)
{
    struct Case {
        bool ok;
        int count;
        int firstEntry;
        bool preview;
    };
    const Case cases[] = {
        {false, 1, 0, false},
        {true, 0, 0, false},
        {true, 1, -1, false}, // the one entry is unused
        {true, 1, 7, false},  // beyond the channels in use
        {true, 1, 1, true},
    };
    for (const Case& c : cases) {
        struct NoSites : IPictureSites {
            void PrintPicture(int, engine::PrinterPage&) override {}
        } sites;
        struct CountingPreview : IPrintPreviewPrompter {
            // Counts the call and returns true in one expression, so the command's result shows
            // whether the preview was reached.
            bool ShowPrintPreview(QPrinter&, const PaintPages&) override { return ++shown > 0; }
            int shown = 0;
        } preview;
        PlayState state;
        state.printChannels[0] = c.firstEntry;
        state.nPrintCount = c.count;
        int dialogs = 0;
        // The comma operator counts the dialog first and then returns the row's answer.
        PrintImageCommand command({state, 4, [&] { return ++dialogs, c.ok; }, preview, sites});
        EXPECT_EQ(command.OnPrintImage(), c.preview) << c.ok << ' ' << c.count << ' ' << c.firstEntry;
        EXPECT_EQ(preview.shown, c.preview ? 1 : 0);
        // The dialog is asked exactly once in every row, even when the list holds nothing to
        // print.
        EXPECT_EQ(dialogs, 1);
    }
}

TEST(PrintImage, PreviewDialogShowsThePages)
{
    Cameras cameras;
    PlayState state;
    state.printChannels[0] = 1;
    state.printChannels[1] = 3;
    state.nPrintCount = 2;
    DialogPrintPreview preview(nullptr);
    PrintImageCommand command({state, 4, [] { return true; }, preview, cameras});
    bool grabbed = false;
    // Queued first because OnPrintImage blocks while the preview dialog is open; the timer then
    // fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->resize(900, 700);
        // Lets the new size be laid out and painted before the picture is taken.
        QApplication::processEvents();
        grabbed = dialog->grab().save(OutputPath(QStringLiteral("print_preview_two_cameras.png")));
        dialog->close();
    });
    EXPECT_FALSE(command.OnPrintImage()); // closed without printing
    EXPECT_TRUE(grabbed);
    // The preview may paint its pages more than once, for instance after the resize, so only a
    // minimum is required and the first two calls fix the order.
    EXPECT_GE(cameras.printed.size(), 2u);
    EXPECT_EQ(cameras.printed[0], 1);
    EXPECT_EQ(cameras.printed[1], 3);
}

// The framework's print and direct print: the printer chosen (through the
// print dialog for the first only), then one page per chosen camera, with
// the print under way only while the pages print.
TEST(PrintImage, FilePrintPutsOnePagePerChosenCameraOnThePrinter)
{
    Cameras cameras;
    PlayState state;
    state.printChannels[0] = 3;
    state.printChannels[1] = -1;
    state.printChannels[2] = 1;
    state.nPrintCount = 3;
    PdfPreview noPreview;
    for (const bool direct : {false, true}) {
        const QString file = OutputPath(direct ? QStringLiteral("direct_print_two_cameras.pdf")
                                               : QStringLiteral("file_print_two_cameras.pdf"));
        QFile::remove(file);
        std::vector<bool> dialogs;
        std::unique_ptr<PrintImageCommand> command;
        // Passes each picture on to the cameras and notes whether the command says it is printing
        // at that moment. It holds a reference to the unique_ptr, not to the command, because the
        // command needs these sites for its own construction; the pointer is filled before the
        // first picture is asked for.
        struct WatchingSites : IPictureSites {
            WatchingSites(IPictureSites& sites, std::unique_ptr<PrintImageCommand>& printing)
                : inner(sites), command(printing)
            {
            }
            void PrintPicture(int channel, engine::PrinterPage& page) override
            {
                printingSeen.push_back(command->Printing());
                inner.PrintPicture(channel, page);
            }
            IPictureSites& inner;
            std::unique_ptr<PrintImageCommand>& command;
            std::vector<bool> printingSeen;
        } sites(cameras, command);
        // The picture dialog's callback is left empty: this route asks only the printer callback,
        // which here picks a PDF file and notes whether a print dialog was wanted.
        command = std::make_unique<PrintImageCommand>(PrintImageDeps{state, 4, {}, noPreview, sites,
            [&](QPrinter& printer, bool showDialog) {
                dialogs.push_back(showDialog);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
                return true;
            }});
        // The result is the number of pages: three entries less the unused one give 2.
        EXPECT_EQ(command->OnFilePrint(direct), 2);
        // The printer is chosen once per print, with the dialog for a file print and without it
        // for a direct one.
        EXPECT_EQ(dialogs, std::vector<bool>{!direct});
        EXPECT_EQ(sites.printingSeen, (std::vector<bool>{true, true}));
        EXPECT_FALSE(command->Printing());
        EXPECT_EQ(qarn::test::PdfPageCount(file), 2);
    }
    // Cameras lives through both rounds, so its list holds the pages of the two prints one after
    // the other.
    EXPECT_EQ(cameras.printed, (std::vector<int>{3, 1, 3, 1}));

    // No printer chosen: nothing prints, and the print is over.
    PrintImageCommand refused({state, 4, {}, noPreview, cameras, [](QPrinter&, bool) { return false; }});
    EXPECT_EQ(refused.OnFilePrint(false), 0);
    EXPECT_FALSE(refused.Printing());
}

} // namespace
} // namespace qarn::printing
