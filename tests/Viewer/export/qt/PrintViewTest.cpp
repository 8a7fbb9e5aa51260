// QarnViewer's Print end to end, offscreen on the view: the skin's Print
// button opens the print camera dialog; cameras 1 and 3 are checked and OK
// prints one page per camera, here to a PDF file in place of the default
// printer (the dialog is told a default printer exists).

#include "Viewer/export/qt/PrintImageDlg.h"
#include "printing/PdfPages.h"
#include "tools_e2e/ToolsRig.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>

namespace qarn::viewqt::test {
namespace {

// The real print camera dialog, driven by `drive` once shown; the preview
// prints straight to a PDF file.
struct PdfPrintDialogs : IToolsDialogs {
    std::unique_ptr<clsImageFilterDlg> MakeImageAdjust(const ToolsDialogContext&) override { return nullptr; }
    void RunSensorEvents(const ToolsDialogContext&) override {}
    bool RunOptionSheet(const ToolsDialogContext&) override { return false; }
    void RunSaveSheet(const ToolsDialogContext&, const std::vector<qarn::commands::SavePage>&) override {}
    void OpenBackup(const ToolsDialogContext&) override {}
    bool RunPrintDialog(const ToolsDialogContext& context) override
    {
        qarn::display::IAdjustChannels& channels = context.adjustChannels;
        qarn::exporting::PrintDialogContext print{context.play, channels.ChannelCount(),
            [&channels](int c) { return channels.IsOpen(c); },
            [&channels](int c) { return channels.ShowsPointOfSale(c); }, context.prompter, [] { return true; },
            [this] { ++addPrinterStarts; }};
        qarn::exporting::clsPrintImageDlg dialog(print, &context.view);
        QTimer::singleShot(0, &dialog, [this, &dialog] { drive(dialog); });
        return dialog.exec() == QDialog::Accepted;
    }
    bool ChoosePrinter(QPrinter&, bool) override { return false; }
    bool ShowPrintPreview(QPrinter& printer, const qarn::printing::PaintPages& paint) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        paint(printer);
        return true;
    }
    std::function<void(qarn::exporting::clsPrintImageDlg&)> drive;
    QString file;
    int addPrinterStarts = 0;
};

// The JPEG pictures of a PDF file the printing wrote, in file order.
std::vector<QImage> PdfPictures(const QString& file)
{
    QFile pdf(file);
    std::vector<QImage> pictures;
    if (!pdf.open(QIODevice::ReadOnly))
        return pictures;
    const QByteArray bytes = pdf.readAll();
    for (qsizetype at = bytes.indexOf("/DCTDecode"); at >= 0; at = bytes.indexOf("/DCTDecode", at + 1)) {
        const qsizetype stream = bytes.indexOf("stream", at);
        const qsizetype start = bytes.indexOf('\n', stream) + 1;
        const qsizetype end = bytes.indexOf("endstream", start);
        if (stream < 0 || start <= 0 || end < 0)
            break;
        pictures.push_back(QImage::fromData(bytes.mid(start, end - start), "JPEG"));
    }
    return pictures;
}

QImage Thumb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32).scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// How far two pictures lie apart, on 8 × 8 thumbnails.
int Distance(const QImage& a, const QImage& b)
{
    const QImage x = Thumb(a), y = Thumb(b);
    int sum = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum;
}

TEST(PrintView, CamerasOneAndThreeMakeATwoPagePdf)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    PdfPrintDialogs dialogs;
    QDir().mkpath(QARN_SCREENSHOT_DIR);
    dialogs.file = QString(QARN_SCREENSHOT_DIR) + "/print-cameras-1-and-3.pdf";
    QFile::remove(dialogs.file);
    dialogs.drive = [](qarn::exporting::clsPrintImageDlg& dialog) {
        dialog.Camera(0)->click();
        dialog.Camera(2)->click();
        EXPECT_TRUE(qarn::test::SaveScreenshot(dialog, "print-view-dialog"));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
    };
    ViewerToolsSetup tools;
    tools.dialogs = &dialogs;
    ToolsRig rig(DefaultSkin(nullptr), tools);
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CxSkinButton2* print = rig.view.Skin().Button("Print");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(RunUntil([&] { return !print->isEnabled(); }, 15000));
    rig.view.Skin().Button("Pause")->click();
    ASSERT_TRUE(print->isEnabled());
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "print-view-paused"));
    const QImage cameraOne = rig.view.VideoWindow(0)->grab().toImage();
    const QImage cameraThree = rig.view.VideoWindow(2)->grab().toImage();
    print->click();

    EXPECT_EQ(rig.view.Engine().State().nPrintCount, 2);
    EXPECT_EQ(rig.view.Engine().State().printChannels[0], 0);
    EXPECT_EQ(rig.view.Engine().State().printChannels[1], 2);
    EXPECT_EQ(qarn::test::PdfPageCount(dialogs.file), 2);
    // Each page carries its camera's picture, in page order.
    const std::vector<QImage> pictures = PdfPictures(dialogs.file);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_LT(Distance(pictures[0], cameraOne), Distance(pictures[0], cameraThree));
    EXPECT_LT(Distance(pictures[1], cameraThree), Distance(pictures[1], cameraOne));
    EXPECT_EQ(dialogs.addPrinterStarts, 0);
}

} // namespace
} // namespace qarn::viewqt::test
