// The save sheet and its pages offscreen, on a generated archive: five
// JPEG stills of camera 1 with their band, counted "0 / 5" to "5 / 5"; a
// one-minute clip of camera 2 that FFmpeg decodes; the sheet's tabs and
// Cancel follow a running copy. Screenshots go to build/screenshots/export.

#include "Platform/Com/ComActivator.h"
#include "Platform/DeviceWatcher.h"
#include "Platform/Modules.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "Viewer/export/SaveChannels.h"
#include "Viewer/export/qt/BandPainter.h"
#include "Viewer/export/qt/ProgressCountDialog.h"
#include "Viewer/export/qt/SaveImagePage.h"
#include "Viewer/export/qt/SaveMotionPage.h"
#include "Viewer/export/qt/SaveSheet.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/SamplePlan.h"

#include "IsoImageReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;
using namespace qarn::exporting;
using namespace qarn::exportqt;

namespace {

// Makes the folder on each call, because Qt's image save does not create missing directories; an
// existing folder is left as it is.
fs::path Screenshots()
{
    const fs::path folder = qarn::test::BinFolder().parent_path() / "screenshots" / "export";
    fs::create_directories(folder);
    return folder;
}

// Builds a time of day to compare against, with the parts below a second at zero. The result comes
// back through ComposeTimeMs's last argument, so t starts at 0. One unit is a millisecond: At(13,
// 1, 59) + 999 is the last one before 13:02.
SlotTime At(int h, int m, int s)
{
    SlotTime t = 0;
    ComposeTimeMs(h, m, s, 0, 0, t);
    return t;
}

// The channels of the generated day, all open, showing 09:00:10.
class DayChannels : public ISaveChannels {
public:
    // Works on the drives known when it is constructed, so the volumes must have been reloaded
    // first. The drive list is set to C: before cataloguing, as E: and F: are export targets, and
    // the roots are catalogued before the day is loaded.
    DayChannels()
    {
        m_files.SetChannelCount(32);
        m_files.restrictDrives = 1;
        m_files.driveList = "C:";
        m_files.CatalogueAllRoots();
        m_files.LoadDay(2024, 1, 5, 0);
    }
    int ChannelCount() const override { return 4; }
    int SelectedChannel() const override { return 0; }
    bool IsOpen(int) const override { return true; }
    // The same moment for each channel, so the expected results do not depend on the camera. The
    // disc test looks for stills from 09:00:20 on, ten seconds later than this.
    SlotTime DisplayTime(int) const override { return At(9, 0, 10); }
    // Copies path, start and end of the channel's files into plain records, so the caller holds
    // nothing of the file manager. The index is not checked; channel must lie within channelFiles.
    std::vector<RecordingFile> Files(int channel) const override
    {
        std::vector<RecordingFile> out;
        for (const auto& f : m_files.Files()->channelFiles[size_t(channel)])
            out.push_back({f.path, f.start, f.end});
        return out;
    }
    ImageAdjustParams Adjust(int) const override { return {}; }

private:
    // Mutable so that Files(), a const override, can call the manager as a non-const object.
    mutable qarn::playback::clsFileManager m_files;
};

// Decodes an H.264 elementary stream; the number of pictures.
int DecodedPictures(const std::string& stream)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    int left = int(stream.size());
    // One packet may complete no picture or several, so this reads until the decoder returns
    // non-zero, which means that it wants more input or has reached its end.
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0)
            ++pictures;
    };
    // The parser cuts the raw byte stream into packets. Each call reports the bytes it took, by
    // which data and left move on, and leaves packet->size at 0 until a whole access unit has been
    // gathered; only then is there something to decode.
    while (left > 0) {
        const int used = av_parser_parse2(parser, context, &packet->data, &packet->size, data, left, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        data += used;
        left -= used;
        if (packet->size > 0 && avcodec_send_packet(context, packet) == 0)
            drain();
    }
    // A null packet switches the decoder to draining. Without it, pictures held back for
    // reordering would be missing from the count.
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    av_parser_close(parser);
    return pictures;
}

// The tests share one generated archive on C:, which they only read, while the targets E: and F:
// are emptied before each test. A test therefore finds just its own output and may count the files
// in a folder.
class SaveSheetPages : public testing::Test {
protected:
    // Runs once for the suite, because generating an hour of video for three cameras is too slow
    // to repeat per test. With three minutes per file, the hour splits into twenty file spans.
    static void SetUpTestSuite()
    {
        s_root = qarn::test::MakeTempFolder("archive");
        qsfgen::GeneratorOptions options;
        options.drive = s_root / "C";
        options.cameras = 3;
        options.hours = 1;
        options.minutesPerFile = 3;
        const qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
        qsfgen::GeneratorReport report;
        std::string error;
        ASSERT_TRUE(qsfgen::GenerateArchive(plan, "", 3, report, error)) << error;
    }

    // The order matters: the target folders are made first, then the drive list goes into the
    // environment, then the volumes read it, and last the channels load the day from those
    // volumes.
    void SetUp() override
    {
        for (const char* drive : {"E", "F"}) {
            fs::remove_all(s_root / drive);
            fs::create_directories(s_root / drive);
        }
        // A leftover image would make the disc in F: start with an earlier test's files. Removing
        // a file that does not exist is no error.
        fs::remove(DiscImage());
        // E: a USB folder, F: a DVD burner writing an image file.
        const std::string drives = "C=" + (s_root / "C").string() + ";E=" + (s_root / "E").string() + ",2;F=" +
                                   (s_root / "F").string() + ",5,stdio:" + DiscImage().string();
        // The value reads C=<root>/C;E=<root>/E,2;F=<root>/F,5,stdio:<root>/disc.iso. The final 1
        // replaces the value set by the previous test.
        setenv("QARN_DRIVES", drives.c_str(), 1);
        // The volumes object is shared by the whole process, so it has to be told to read the
        // changed variable.
        qarn::platform::Volumes::Instance().Reload();
        qarn::platform::SetProgramFolder(qarn::test::BinFolder());
        channels.emplace(); // reads the day of the drives just set
    }
    // The program folder is process-wide and would otherwise carry over into later tests.
    void TearDown() override { qarn::platform::SetProgramFolder({}); }

    static fs::path DiscImage() { return s_root / "disc.iso"; }
    // The channels and the prompter belong to the fixture, so they outlive the sheet and page that
    // a test body creates. The disc test sets burnDll on its copy; the other tests leave it out.
    SavePageServices Services() { return {*channels, prompter, nullptr, {}, false}; }

    static fs::path s_root;
    std::optional<DayChannels> channels;
    // Loaded only by the disc test. As a fixture member it is still there when that test's local
    // sheet is destroyed.
    CBurnEngineDll burnDll;
    qarn::test::ScriptedPrompter prompter;
};

// Static because SetUpTestSuite fills it before any fixture object exists.
fs::path SaveSheetPages::s_root;

TEST_F(SaveSheetPages, FiveJpegStillsWithTheirBandAndCount)
{
    // The registry lives in a file in a temporary folder of its own, so the test neither reads nor
    // changes other settings.
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine,
                                     qarn::test::MakeTempFolder("store") / "HKLM.reg");
    qarn::com::ComActivator activator(machine, qarn::test::BinFolder());
    BandPainter band;
    // Declared before the sheet, so it is destroyed after the sheet and the page that exports
    // through it. The same holds for the activator and the band painter it uses.
    StillExporter stills(activator, [](std::string_view) { return fs::path(); }, &band);
    clsSaveSheet sheet;
    auto* page = new clsSaveImage(Services(), stills, &sheet);
    page->SetSheet(&sheet);
    sheet.AddPage(page, "Copy Still Image");
    sheet.resize(460, 330);
    sheet.show();
    // The answer is queued before the click, since the folder picker is asked for while the click
    // is being handled.
    prompter.AnswerFolders({std::string("E:\\")});
    // Checked beforehand so that the browse has something to clear; otherwise the later check
    // would prove nothing.
    page->Fill().setChecked(true);
    auto* browse = sheet.findChild<CBitmapButtonEx*>("browse");
    ASSERT_NE(browse, nullptr) << "the browse button is drawn from its pictures";
    EXPECT_EQ((std::vector<unsigned>{browse->PictureId(CBitmapButtonEx::Normal),
                                     browse->PictureId(CBitmapButtonEx::Selected),
                                     browse->PictureId(CBitmapButtonEx::Disabled)}),
              (std::vector<unsigned>{688, 685, 681}));
    EXPECT_EQ(browse->ShownPicture(), CBitmapButtonEx::Normal);
    EXPECT_EQ(browse->size(), browse->PictureOf(CBitmapButtonEx::Normal).size()) << "its picture's size";
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(page->Destination(), "E:\\") << "chosen in the folder picker";
    EXPECT_FALSE(page->Fill().isChecked()) << "cleared by any browse";
    page->Count().setValue(5);
    sheet.grab().save(QString::fromStdString((Screenshots() / "still-page.png").string()));

    // Returns while the copy is still running, which lets the locked state be checked right after
    // it. The wait below keeps the event loop turning, for two minutes at most.
    page->OnStartCopy();
    EXPECT_FALSE(sheet.CancelButton().isEnabled()) << "no leaving while the copy runs";
    EXPECT_EQ(browse->ShownPicture(), CBitmapButtonEx::Disabled);
    EXPECT_FALSE(sheet.Tabs().tabBar()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Exporting(); }, 120000));
    ASSERT_NE(page->CountWindow(), nullptr);
    EXPECT_EQ(page->CountWindow()->Text(), "5 / 5");
    EXPECT_EQ(page->CountWindow()->Bar().value(), 5);
    page->CountWindow()->grab().save(QString::fromStdString((Screenshots() / "count-dialog.png").string()));

    const fs::path folder = s_root / "E" / "QarnTech" / "5-1-2024";
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder))
        saved.push_back(entry.path());
    // Stops here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(saved.size(), 5u);
    // Directory order is unspecified. The names begin with hour, minute and second, so sorting
    // them puts the earliest still first.
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved[0].filename().string().substr(0, 2), "09");
    EXPECT_EQ(saved[0].extension(), ".jpg");
    const QImage still(QString::fromStdString(saved[0].string()));
    EXPECT_EQ(still.width(), 352);
    EXPECT_EQ(still.height(), 288 + 94) << "the picture over its band";
    // The picture is 288 + 94 = 382 rows high, so row 378 lies in the band, close to its lower
    // edge. JPEG is lossy, hence a threshold and not exactly 255.
    EXPECT_GT(qGray(still.pixel(300, 288 + 90)), 200) << "the band is white";
    still.save(QString::fromStdString((Screenshots() / "saved-still.png").string()));
    EXPECT_TRUE(prompter.MessageTexts().empty());

    // The buttons come back somewhat later than Exporting() turns false, so this needs a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.CancelButton().isEnabled(); }, 10000)) << "usable after the pause";
    EXPECT_TRUE(sheet.Tabs().tabBar()->isEnabled());
}

TEST_F(SaveSheetPages, OneMinuteClipOfCameraTwoDecodes)
{
    clsSaveSheet sheet;
    auto* page = new clsSaveMotion(Services(), &sheet);
    page->SetSheet(&sheet);
    sheet.AddPage(page, "Copy Video(MPEG Format)");
    sheet.resize(460, 360);
    sheet.show();
    page->SetDestination("E:\\");
    // The list counts from 0, so index 1 is camera 2.
    page->Cameras().setCurrentIndex(1);
    page->StartMinute().setText("0");
    page->EndMinute().setText("1");
    sheet.grab().save(QString::fromStdString((Screenshots() / "clip-page.png").string()));
    page->OnStartCopy();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Exporting(); }, 120000));
    const fs::path folder = s_root / "E" / "QarnTech" / "5-1-2024";
    std::vector<fs::path> clips;
    for (const auto& entry : fs::directory_iterator(folder))
        clips.push_back(entry.path());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].extension(), ".MPG");
    // A loose lower bound: it shows that the stream really decodes, without fixing the clip's
    // frame rate or exact length.
    EXPECT_GT(DecodedPictures(qarn::test::ReadFile(clips[0])), 10);
}

TEST_F(SaveSheetPages, ClipRefusals)
{
    clsSaveSheet sheet;
    auto* page = new clsSaveMotion(Services(), &sheet);
    sheet.AddPage(page, "Copy Video(MPEG Format)");
    page->SetDestination("E:\\");
    // Each row leads to one message. The rows also fix the order of the checks: 0 to 0 is refused
    // for its end time, while 5 to 5 gets as far as the comparison of the two.
    struct {
        const char* from;
        const char* to;
        const char* message;
    } const cases[] = {
        {"", "1", "Please enter the Start time."},
        {"1", "", "Please enter the End time."},
        {"-1", "3", "Please enter a valid Start time."},
        {"0", "0", "Please enter a valid End time."},
        {"5", "5", "Start time and End time are same."},
        {"6", "5", "Error in time setting."},
        {"3", "60", "Error in the Finish(min) Time."},
    };
    for (const auto& c : cases) {
        page->StartMinute().setText(c.from);
        page->EndMinute().setText(c.to);
        // Queued before the start, because the message box is answered inside OnStartCopy.
        prompter.AnswerMessageBoxes({1});
        page->OnStartCopy();
        EXPECT_FALSE(page->Exporting()) << c.message;
    }
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.message);
    // The prompter gathers texts over the whole loop, so comparing the full list also proves that
    // each case showed exactly one message, in order.
    EXPECT_EQ(prompter.MessageTexts(), expected);
}

TEST(SaveSheetParts, CountWindowAndOptionsWord)
{
    clsProgressCtrl count;
    // The total comes first and the position second, which gives "0 / 5".
    count.SetRange(5, 0);
    EXPECT_EQ(count.Text(), "0 / 5");
    for (int i = 0; i < 5; ++i)
        count.Step(1);
    EXPECT_EQ(count.Text(), "5 / 5");
    EXPECT_EQ(count.Bar().value(), count.Bar().maximum()) << "full";

    ImageAdjustParams adjust;
    EXPECT_EQ(StillOptions(adjust), 0u);
    adjust.brightness = 120;
    adjust.contrast = 80;
    adjust.blur = 1; // the first filter
    // Brightness 120 is 0x78 in the lowest byte, contrast 80 is 0x50 in the next, and the first
    // filter leaves 0x70 in the third: 0x705078. Untouched settings give 0.
    EXPECT_EQ(StillOptions(adjust), 0x705078u);

    SlotTime start = 0, end = 0;
    // The minutes count from the start of the shown hour, so 13:25:07 falls back to 13:00. The end
    // minute is included up to its last millisecond: 0 to 1 covers two minutes less one
    // millisecond.
    ClipSpan(At(13, 25, 7), 0, 1, &start, &end);
    EXPECT_EQ(start, At(13, 0, 0));
    EXPECT_EQ(end, At(13, 1, 59) + 999);

    clsSaveSheet sheet;
    EXPECT_FALSE(sheet.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
    sheet.show();
    sheet.EnableSheet(false);
    // Called directly because the Cancel button is disabled at this point; the refusal has to sit
    // in reject() itself, which Escape reaches too.
    sheet.reject();
    EXPECT_TRUE(sheet.isVisible()) << "Cancel (and Escape) do nothing while a copy runs";
    sheet.EnableSheet(true);
    sheet.reject();
    EXPECT_FALSE(sheet.isVisible());
}

// Cancel stands left of the Apply button's place (the right end of the
// button row) by the locale's offset, keeping its size; in Russian the sheet
// selects its second page and then the first once, when it first shows.
TEST(SaveSheetParts, CancelOffsetAndRussianReselectByLocale)
{
    // One locale with its expected Cancel offset in pixels and the tab changes seen at the first
    // show. Only 1049, Russian, expects any; 1041 and 1042 have offsets of their own.
    struct Case {
        uint32_t lcid;
        int offset;
        std::vector<int> selections;
    };
    const Case cases[] = {
        {1033, 129, {}},
        {1041, 152, {}},
        {1042, 151, {}},
        {1049, 129, {1, 0}},
        {2052, 129, {}},
        {1036, 129, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lcid);
        EXPECT_EQ(CancelOffsetForLocale(c.lcid), c.offset);
        clsSaveSheet sheet(nullptr, c.lcid);
        sheet.AddPage(new QWidget, "Copy Video");
        sheet.AddPage(new QWidget, "Copy Still Image");
        sheet.AddPage(new QWidget, "Copy Video(MPEG Format)");
        std::vector<int> selections;
        // Connected after the pages are added, since a tab widget already reports a change when
        // its first page goes in.
        QObject::connect(&sheet.Tabs(), &QTabWidget::currentChanged, [&](int index) { selections.push_back(index); });
        sheet.show();
        // Lets events posted by the show run, so that a late selection or layout is counted too.
        QApplication::processEvents();
        EXPECT_EQ(selections, c.selections);
        EXPECT_EQ(sheet.Tabs().currentIndex(), 0);
        const QRect cancel = sheet.CancelButton().geometry();
        // The inner right edge of the sheet. With a width of 460 and a margin of 9 it is 451, and
        // an offset of 129 puts Cancel's right end at 322. The sum x + width is used because
        // QRect::right() is one less.
        const int applyRight = sheet.width() - sheet.layout()->contentsMargins().right();
        EXPECT_EQ(applyRight - (cancel.x() + cancel.width()), c.offset);
        EXPECT_EQ(cancel.size(), sheet.CancelButton().sizeHint());
        // Shown again (after a hide), the sheet does not select again.
        sheet.hide();
        sheet.show();
        QApplication::processEvents();
        // For Russian the list must still be {1, 0} and not {1, 0, 1, 0}.
        EXPECT_EQ(selections, c.selections);
    }
}

} // namespace

namespace {

// The pages with the burner library: the disc burner F: is preselected, an
// export to it burns the files onto the disc (read back from the image
// file), the format button blanks it, and device changes switch the format
// button and the sheet's disc flag.
TEST_F(SaveSheetPages, FiveStillsBurntToTheDiscInF)
{
    // Makes the folder known first, as the library is then loaded by its bare name.
    qarn::platform::AddInstallFolder(qarn::test::BinFolder());
    burnDll.Load(qarn::platform::Module::Load("NorvatBurnDll.dll"), prompter);
    ASSERT_TRUE(burnDll.IsLoaded());
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine,
                                     qarn::test::MakeTempFolder("store") / "HKLM.reg");
    qarn::com::ComActivator activator(machine, qarn::test::BinFolder());
    BandPainter band;
    StillExporter stills(activator, [](std::string_view) { return fs::path(); }, &band);
    SavePageServices services = Services();
    // Has to be set before the page is constructed, because the page receives the services there.
    services.burnDll = &burnDll;
    clsSaveSheet sheet;
    auto* page = new clsSaveImage(services, stills, &sheet);
    page->SetSheet(&sheet);
    sheet.AddPage(page, "Copy Still Image");
    sheet.resize(460, 330);
    sheet.show();
    EXPECT_NE(page->BurnState().m_hBurnEngine, 0) << "the shown page holds a burner engine";
    EXPECT_EQ(page->Destination(), "F:\\") << "the disc burner is preselected";
    EXPECT_TRUE(page->FormatButton().isEnabled());
    EXPECT_GT(page->GetDiscFreeSpace(), 1000) << "the blank disc's free KB, from the burner";
    // Goes to E: and back to show that the free space follows the chosen destination, and leaves
    // F: selected for the export.
    page->SetDestination("E:\\");
    EXPECT_EQ(page->GetDiscFreeSpace(), 0) << "no disc behind E:";
    page->SetDestination("F:\\");

    page->Count().setValue(5);
    page->OnStartCopy();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Exporting(); }, 120000));
    ASSERT_NE(page->CountWindow(), nullptr);
    EXPECT_EQ(page->CountWindow()->Text(), "5 / 5");
    ASSERT_FALSE(prompter.MessageTexts().empty());
    EXPECT_EQ(prompter.MessageTexts().back(), "Copying completed.");
    EXPECT_FALSE(fs::exists(s_root / "F" / "QarnTech")) << "nothing written beside the disc";

    qarn::test::IsoReader image(DiscImage());
    ASSERT_TRUE(image.ok);
    int stillsOnDisc = 0;
    // Five stills one second apart, 09:00:20 to 09:00:24. A name holds the time with milliseconds
    // and then the camera, as in 09-00-20.000-01.jpg.
    for (int second = 20; second < 25; ++second) {
        const std::string name = "/QarnTech/5-1-2024/09-00-" + std::to_string(second) + ".000-01.jpg";
        const std::optional<std::string> bytes = image.Read(name);
        ASSERT_TRUE(bytes) << name;
        QImage still;
        ASSERT_TRUE(still.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size()), "JPG"));
        EXPECT_EQ(still.size(), QSize(352, 288 + 94)) << name;
        if (second == 20)
            still.save(QString::fromStdString((Screenshots() / "saved-still-from-disc.png").string()));
        ++stillsOnDisc;
    }
    EXPECT_EQ(stillsOnDisc, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.CancelButton().isEnabled(); }, 10000));

    EXPECT_FALSE(page->FormatButton().isEnabled()) << "after an export it follows the sheet's disc flag, not set yet";

    // A disc arrives: formatting is offered; the format blanks it, "Format Completed".
    sheet.DeviceChange(qarn::platform::DBT_DEVICEARRIVAL);
    EXPECT_TRUE(sheet.MediaPresent());
    ASSERT_TRUE(page->FormatButton().isEnabled());
    QTest::mouseClick(&page->FormatButton(), Qt::LeftButton);
    // The format also runs on after the click, so both its own state and the Start button are
    // awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Formatting() && page->StartButton().isEnabled(); }, 60000));
    // The message may come after the buttons are back. Calling back() is valid here because
    // "Copying completed." is already in the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.MessageTexts().back() == "Format Completed"; }, 10000));
    EXPECT_FALSE(page->FormatButton().isEnabled()) << "disabled after a format";
    // file_size throws for a missing file, so this also requires that the format leaves the image
    // file in place.
    EXPECT_EQ(fs::file_size(DiscImage()), 0u) << "the image file of a blanked disc is empty";

    // Device changes: an arrival enables formatting, a removal disables it.
    sheet.DeviceChange(qarn::platform::DBT_DEVICEARRIVAL);
    EXPECT_TRUE(page->FormatButton().isEnabled());
    sheet.DeviceChange(qarn::platform::DBT_DEVICEREMOVECOMPLETE);
    EXPECT_FALSE(page->FormatButton().isEnabled());
    EXPECT_FALSE(sheet.MediaPresent());

    // Hiding alone must release the engine, without waiting for the sheet to be destroyed.
    sheet.hide();
    EXPECT_EQ(page->BurnState().m_hBurnEngine, 0) << "the engine is given back when the page goes";
}

} // namespace
