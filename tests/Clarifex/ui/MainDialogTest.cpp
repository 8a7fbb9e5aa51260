/*
 * Drives the main window through clicks, wheel turns, seek bar actions and menu commands, and
 * compares what its widgets show with the pictures the recording object holds. The fixture owns
 * the program parts, the text table and a scripted prompter that stands in for the user in
 * dialogs, message boxes and file pickers. Scripts and answers must be queued before the command
 * that needs them, and the messages are collected afterwards with Taken(), which also empties the
 * list. A test creates the dialog first and then calls OpenStartRecording, whose result tells
 * whether the program goes on.
 */
#include "ClarifexRig.h"

#include "Clarifex/core/RegistryObject.h"
#include "Clarifex/ui/FilePasswordDialog.h"
#include "Clarifex/ui/MainDialog.h"
#include "Clarifex/ui/OptionSheet.h"
#include "Clarifex/ui/PictureWidget.h"
#include "Clarifex/ui/ProgramParts.h"
#include "Clarifex/ui/ProgressWindow.h"
#include "Clarifex/ui/SaveImageDialog.h"
#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace qarn::clarifex;
using namespace clarifextest;

namespace {

// Copies the pixels out, so that a picture taken before a button press can be compared with the
// one after it.
std::vector<std::uint8_t> Bytes(const BgrPicture& picture)
{
    return {picture.bottomUp.begin(), picture.bottomUp.end()};
}

class ClarifexWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseArchiveDrives();
        // The decoder servers and the image library beside the programs.
        qarn::platform::SetProgramFolder(qarn::test::BinFolder());
        parts = std::make_unique<ProgramParts>();
        recording = FirstRecording(0);
        ASSERT_FALSE(recording.empty());
    }

    // Shows the window but opens no recording yet; the test calls OpenStartRecording itself and
    // checks its result.
    std::unique_ptr<MainDialog> Dialog(StartRequest start)
    {
        auto dialog = std::make_unique<MainDialog>(*parts, prompter, skin, std::move(start));
        dialog->show();
        return dialog;
    }

    std::unique_ptr<ProgramParts> parts;
    ScriptedClarifexPrompter prompter;
    // CannotfindString and WrongPasswordString have no entry here, and the tests expect those very
    // words as the message.
    TableSkin skin{{{"Complete", "Complete"},
                    {"TryAgain", "TryAgain"},
                    {"PrintCameraTitleNum", "Title : "},
                    {"SaveDiskCaption", "Save to disk"},
                    {"SaveDiskTitle", "Select a folder to save"}}};
    // A path in the program's own drive notation; a test that needs the host's path resolves it
    // through Volumes.
    std::string recording;
};

// Turns the wheel by one notch over the middle of the widget. Qt counts 120 units to a notch, and
// a positive value zooms in. sendEvent delivers at once, so the picture can be checked on the next
// line.
void Wheel(QWidget* widget, bool in)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(ClarifexWindow, OpensProcessesAndSeeks)
{
    auto dialog = Dialog({recording, false});
    ASSERT_TRUE(dialog->OpenStartRecording());
    PostProcessor& shown = dialog->Recording();
    ASSERT_TRUE(shown.IsOpen());
    EXPECT_EQ(shown.Width(), 704);
    EXPECT_EQ(shown.Height(), 576);
    EXPECT_EQ(dialog->InformationLabel()->text().toStdString(), "01-05-2024 Ch. 1 : Camera");
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(shown.PreviewWanted(i)) << i;
        EXPECT_EQ(dialog->PreviewLabel(i)->text().size(), 12) << i;
        EXPECT_FALSE(dialog->PreviewWidget(i)->Image().isNull()) << i;
    }
    // Straight after opening, the previews start at the first time of the recording.
    EXPECT_EQ(dialog->PreviewLabel(0)->text().toStdString(), PreviewTime(shown.Pipeline().FirstTime()));
    // Normal mode: only the picture commands.
    EXPECT_FALSE(dialog->CommandEnabled(kFileOpen));
    EXPECT_FALSE(dialog->CommandEnabled(kToolClose));
    EXPECT_TRUE(dialog->CommandEnabled(kSaveBitmap));
    EXPECT_TRUE(dialog->CommandEnabled(kToolOption));
    Screenshot(*dialog, "opened");

    // Choosing a preview makes its pixels both the unprocessed picture and the displayed one, so
    // the display starts without a filter.
    QTest::mouseClick(dialog->PreviewWidget(3), Qt::LeftButton);
    ASSERT_EQ(shown.Selected(), 3);
    EXPECT_EQ(Bytes(shown.Unprocessed()), Bytes(shown.Preview(3)));
    EXPECT_EQ(Bytes(shown.Display()), Bytes(shown.Preview(3)));

    // There is no reset between the presses, so each button has to change the picture that the
    // button before it left.
    for (int id : {kMedian, kSmoothConvolution, kSharpenConvolution, kGaussian, kSharpen, kAutoContrast, kGray,
                   kAdaptiveDenoise}) {
        const auto before = Bytes(shown.Display());
        QTest::mouseClick(dialog->ProcessButton(id), Qt::LeftButton);
        EXPECT_GT(Differences(before, Bytes(shown.Display())), 0u) << "button " << id;
    }
    EXPECT_EQ(ToImage(shown.Display()), dialog->ProcessedView()->Image());
    Screenshot(*dialog, "processed");
    // After eight filters in a row, one reset must bring back the chosen preview byte for byte.
    QTest::mouseClick(dialog->ProcessButton(kReset), Qt::LeftButton);
    EXPECT_EQ(Bytes(shown.Display()), Bytes(shown.Unprocessed()));

    ASSERT_TRUE(dialog->ProcessButton(kDeinterlace)->isEnabled());
    QTest::mouseClick(dialog->ProcessButton(kDeinterlace), Qt::LeftButton);
    EXPECT_GT(Differences(Bytes(shown.Unprocessed()), Bytes(shown.Display())), 0u);
    EXPECT_TRUE(dialog->ProcessButton(kDeinterlace)->isEnabled());
    // The job drove the progress window over the picture's rows, then hid it.
    EXPECT_EQ(dialog->Progress()->Bar()->maximum(), 576);
    // The value is read after the job has ended, so hiding the window must not set the bar back to
    // zero.
    EXPECT_GT(dialog->Progress()->Bar()->value(), 0);
    EXPECT_FALSE(dialog->Progress()->isVisible());
    Screenshot(*dialog, "deinterlaced");

    QTest::mouseClick(dialog->ProcessButton(kReset), Qt::LeftButton);
    for (int i = 0; i < 6; ++i)
        Wheel(dialog->ProcessedView(), true);
    // Zoom shows up as a difference between Display and Processed. Six notches in make them
    // differ, and six notches out must make them equal again, with no rounding left over.
    EXPECT_GT(Differences(Bytes(shown.Processed()), Bytes(shown.Display())), 0u);
    Screenshot(*dialog, "zoomed");
    for (int i = 0; i < 6; ++i)
        Wheel(dialog->ProcessedView(), false);
    EXPECT_EQ(Bytes(shown.Display()), Bytes(shown.Processed()));

    // The seek bar's steps move the previews by a frame.
    ASSERT_TRUE(dialog->SeekBar()->isEnabled());
    // Both labels are read before the bar moves. One step forward puts the old second time into
    // the first label, and one step back restores the old first time.
    const QString second = dialog->PreviewLabel(1)->text();
    const QString first = dialog->PreviewLabel(0)->text();
    dialog->SeekBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog->PreviewLabel(0)->text(), second);
    // The selection is a preview index, not a time, so it stays 3 although the previews have moved
    // on.
    EXPECT_EQ(shown.Selected(), 3);
    dialog->SeekBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dialog->PreviewLabel(0)->text(), first);
    EXPECT_EQ(dialog->SeekBar()->value(), static_cast<int>(shown.Position()));
    // A page step also moves by a single frame here, so the first label shows the same time as
    // after a line step.
    dialog->SeekBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dialog->PreviewLabel(0)->text(), second);

    // At the end the last previews are black and a click on one does nothing.
    dialog->SeekBar()->setSliderPosition(dialog->SeekBar()->maximum());
    // The drop of the thumb is passed to Scroll directly, with the bar's maximum as its target.
    dialog->Scroll(ScrollCode::ThumbPosition, dialog->SeekBar()->maximum());
    EXPECT_FALSE(shown.PreviewWanted(6));
    EXPECT_TRUE(dialog->PreviewLabel(6)->text().isEmpty());
    // The selection and the pixels are both kept, because a click on an empty preview could
    // disturb either one.
    const int selected = shown.Selected();
    const auto before = Bytes(shown.Display());
    QTest::mouseClick(dialog->PreviewWidget(6), Qt::LeftButton);
    EXPECT_EQ(shown.Selected(), selected);
    EXPECT_EQ(Bytes(shown.Display()), before);

    // Space and Enter press nothing.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QTest::keyClick(dialog.get(), Qt::Key_Space);
    // A QDialog normally lets Enter press its default button. Here such a press would show up as a
    // closed window or as a message from a command.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(prompter.Taken().empty());
}

// Needs a registry without a MedianFilter value at the start, since the check after Cancel cannot
// tell an old value from one just written.
TEST_F(ClarifexWindow, FilterSheetWritesOnOkOnly)
{
    auto dialog = Dialog({recording, false});
    ASSERT_TRUE(dialog->OpenStartRecording());
    CEnhanceEngine& engine = dialog->Recording().Engine();
    const auto linear = engine.Linear();

    // Cancel: nothing changes and nothing is written.
    prompter.dialogs.push_back([](QDialog& d) {
        // The cast to a reference throws if the command brought up another dialog, so it also
        // checks that the option sheet is the one shown.
        auto& sheet = dynamic_cast<OptionSheet&>(d);
        sheet.LinearPage()->Edit(0)->setText("5");
        // The script's return value stands for the way the dialog was closed, so no Cancel button
        // has to be pressed.
        return int(QDialog::Rejected);
    });
    dialog->RunCommand(kFilterOption);
    EXPECT_EQ(engine.Linear(), linear);
    {
        CwETCRegistryObject registry;
        registry.OpenKey(qarn::platform::Hive::CurrentUser, kSettingsKey, true);
        std::uint32_t value = 0;
        EXPECT_FALSE(registry.GetDword("MedianFilter", &value));
    }

    // Set inside the script and checked after the command; it stays false if the sheet never came
    // up, so the test fails in that case too.
    bool refusedWhileOpen = false;
    prompter.dialogs.push_back([&](QDialog& d) {
        auto& sheet = dynamic_cast<OptionSheet&>(d);
        EXPECT_EQ(sheet.Tabs()->count(), 2);
        QTest::mouseClick(sheet.LinearPage()->DefaultButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.NoisePage()->DefaultButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.LinearPage()->Values(), (std::array<int, 4>{3, 3, 3, 3}));
        EXPECT_EQ(sheet.NoisePage()->Values(), (std::array<int, 4>{7, 3, 15, 25}));
        // Slider and edit box show the same field, so moving one must update the other.
        sheet.LinearPage()->Slider(0)->setValue(5);
        EXPECT_EQ(sheet.LinearPage()->Edit(0)->text(), "5");
        // 46 is one above the upper limit of the last noise field.
        sheet.NoisePage()->Edit(3)->setText("46");
        // The linear page is brought to the front first; otherwise the jump to the faulty page on
        // OK could not be seen.
        sheet.Tabs()->setCurrentIndex(0);
        // QApplication::focusWidget needs an active window, and the focus check below would find
        // nothing without this.
        QApplication::setActiveWindow(&sheet);
        Screenshot(sheet, "options");
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        // A refused OK keeps the sheet open, turns to the page with the bad value and puts the
        // cursor into its field.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.Tabs()->currentWidget(), sheet.NoisePage());
        EXPECT_EQ(QApplication::focusWidget(), sheet.NoisePage()->Edit(3));
        // A QDialog that was not accepted reports Rejected even while it is open, so together with
        // isVisible this shows that OK was refused.
        refusedWhileOpen = sheet.result() == QDialog::Rejected;
        sheet.NoisePage()->Edit(3)->setText("45");
        sheet.NoisePage()->Edit(0)->setText("9");
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        return sheet.result();
    });
    dialog->RunCommand(kToolOption);
    EXPECT_TRUE(refusedWhileOpen);
    const auto messages = prompter.Taken();
    // OK was pressed twice but one message came: the first press was refused, the second passed.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("15 to 45"), std::string::npos) << messages[0];
    EXPECT_EQ(engine.Linear().medianFilter, 5);
    // The page held 9, 3, 15, 45 in field order. The engine's struct has the motion threshold
    // before the spatial one, so 45 comes before 15.
    EXPECT_EQ(engine.Noise(), (NoiseParameters{9, 3, 45, 15}));

    CwETCRegistryObject registry;
    ASSERT_EQ(registry.OpenKey(qarn::platform::Hive::CurrentUser, kSettingsKey, false), 2);
    // One OK writes the whole set, including fields nobody touched, such as MaskSize 3 and the
    // three contrast values.
    const std::pair<const char*, std::uint32_t> written[] = {
        {"MedianFilter", 5}, {"ConvSmoothing", 3},     {"ConvSharpenning", 3}, {"Gaussian", 3},
        {"NumOfFrame", 9},   {"MaskSize", 3},          {"SpatialThreshold", 15}, {"MotionThreshold", 45},
        {"Gain", 4},         {"MaxGain", 35},          {"MinGain", 28}};
    for (const auto& [name, value] : written) {
        std::uint32_t read = 0;
        EXPECT_TRUE(registry.GetDword(name, &read)) << name;
        EXPECT_EQ(read, value) << name;
    }
}

TEST_F(ClarifexWindow, SavesCopiesAndPrints)
{
    auto dialog = Dialog({recording, false});
    ASSERT_TRUE(dialog->OpenStartRecording());
    PostProcessor& shown = dialog->Recording();
    QTest::mouseClick(dialog->PreviewWidget(2), Qt::LeftButton);
    QTest::mouseClick(dialog->ProcessButton(kMedian), Qt::LeftButton);
    // Kept from before the saves, to compare the written pixels with what was on the screen.
    const auto display = Bytes(shown.Display());
    const std::string name = DefaultPictureName(shown.SelectedTime(), 1);
    // The name puts the year first, so 5 January 2024 gives 20240105, while the information label
    // writes it as 01-05-2024. The camera number closes the name with two digits.
    ASSERT_EQ(name.substr(0, 9), "20240105-");
    EXPECT_EQ(name.substr(name.size() - 3), "-01");

    // BMP through the save-image dialog; its path starts on C: with the name.
    prompter.files.push_back("C:\\"); // a drive's root: no second backslash
    prompter.dialogs.push_back([&](QDialog& d) {
        auto& save = dynamic_cast<SaveImageDialog&>(d);
        EXPECT_EQ(save.PathEdit()->text().toStdString(), "C:\\" + name);
        // Browse uses up the queued folder and puts the picture name behind it, so the path ends
        // up as it began.
        QTest::mouseClick(save.BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(save.PathEdit()->text().toStdString(), "C:\\" + name);
        // The path is typed without an extension; the dialog adds .BMP or .JPG according to the
        // chosen format.
        save.PathEdit()->setText("C:\\shot");
        QTest::mouseClick(save.OkButton(), Qt::LeftButton);
        return save.result();
    });
    dialog->RunCommand(kSaveBitmap);
    ASSERT_EQ(prompter.folderRequests.size(), 1u);
    // Both texts come from the skin's SaveDiskCaption and SaveDiskTitle entries.
    EXPECT_EQ(prompter.folderRequests[0].caption, "Save to disk");
    EXPECT_EQ(prompter.folderRequests[0].prompt, "Select a folder to save");
    // The program's C: is a folder on the host, so the file has to be looked up through Volumes
    // before it can be read.
    const auto bmpPath = qarn::platform::Volumes::Instance().ResolvePath("C:\\shot.BMP");
    ASSERT_TRUE(bmpPath);
    const auto bmp = qarn::platform::ReadWholeFile(*bmpPath);
    ASSERT_TRUE(bmp);
    const auto expected = BmpFileBytes(shown.Display());
    EXPECT_EQ(*bmp, std::string(expected.begin(), expected.end()));
    // The pixels start after the 14-byte file header and the 40-byte info header. A row of 704
    // pixels takes 2112 bytes, a multiple of 4, so there is no padding and the rest of the file
    // equals the display bytes.
    EXPECT_EQ(bmp->substr(54), std::string(display.begin(), display.end()));

    // JPG; then the same name again: No asks for another path, Cancel ends.
    auto jpegScript = [&](QDialog& d) {
        auto& save = dynamic_cast<SaveImageDialog&>(d);
        save.PathEdit()->setText("C:\\shot");
        save.JpgButton()->setChecked(true);
        QTest::mouseClick(save.OkButton(), Qt::LeftButton);
        return save.result();
    };
    prompter.dialogs.push_back(jpegScript);
    dialog->RunCommand(kToolSave);
    const auto jpg = qarn::platform::ReadWholeFile(*qarn::platform::Volumes::Instance().ResolvePath("C:\\shot.JPG"));
    ASSERT_TRUE(jpg);
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_EQ(jpg->substr(0, 2), "\xFF\xD8");
    // One message for the BMP and one for the JPG. Taking them here leaves the list empty for the
    // overwrite case.
    EXPECT_EQ(prompter.Taken(), (std::vector<std::string>{"Complete", "Complete"}));
    // One script is queued although No brings the dialog up twice. With no script left the
    // prompter cancels, and that ends the command.
    prompter.dialogs.push_back(jpegScript);
    prompter.messageAnswers.push_back(qarn::platform::IDNO);
    dialog->RunCommand(kSaveBitmap);
    const auto asked = prompter.Taken();
    // Two messages and no third "Complete": nothing was saved over the old file.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("Already exists, Do you want to Overwrite?"), std::string::npos);
    EXPECT_EQ(asked[1], "Please select a different path.");

    // Copy: the clipboard holds the display picture.
    dialog->RunCommand(kCopyToClipboard);
    // The clipboard may hand back another pixel format, and QImage compares formats as well as
    // pixels, so the copy is converted first.
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888);
    EXPECT_EQ(copied, ToImage(shown.Display()));

    // Print to PDF.
    const auto pdf = qarn::test::MakeTempFolder("print") / "page.pdf";
    // With a path set here, the print command writes a PDF there.
    prompter.pdfPath = pdf.string();
    dialog->RunCommand(kPrint);
    const auto printed = qarn::platform::ReadWholeFile(pdf);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->substr(0, 5), "%PDF-");
    EXPECT_GT(printed->size(), 10000u);
    // The buttons must be usable again once printing is over.
    EXPECT_TRUE(dialog->ProcessButton(kMedian)->isEnabled());
}

TEST_F(ClarifexWindow, BrowseModeOpensAndCloses)
{
    auto dialog = Dialog({"", true});
    // An empty start path in browse mode is no failure: the call returns true, the window stays
    // empty, and opening is possible while closing, saving and filtering are not.
    ASSERT_TRUE(dialog->OpenStartRecording());
    EXPECT_TRUE(dialog->CommandEnabled(kFileOpen));
    EXPECT_TRUE(dialog->CommandEnabled(kToolOpen));
    EXPECT_FALSE(dialog->CommandEnabled(kFileClose));
    EXPECT_FALSE(dialog->CommandEnabled(kSaveBitmap));
    EXPECT_FALSE(dialog->ProcessButton(kMedian)->isEnabled());

    // A path that does not open says so.
    prompter.files.push_back((ArchiveDrive() / "missing.qsf").string());
    dialog->RunCommand(kToolOpen);
    EXPECT_EQ(prompter.Taken(), (std::vector<std::string>{"CannotfindString"}));
    // A failed open leaves the dialog without a recording, so the next try starts from the same
    // state.
    EXPECT_FALSE(dialog->Recording().IsOpen());

    // The file picker hands over host paths, so the recording's drive path is resolved before it
    // is queued.
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(recording);
    ASSERT_TRUE(host);
    prompter.files.push_back(host->string());
    dialog->RunCommand(kFileOpen);
    ASSERT_TRUE(dialog->Recording().IsOpen());
    EXPECT_TRUE(dialog->CommandEnabled(kFileClose));
    EXPECT_TRUE(dialog->CommandEnabled(kToolClose));
    // Unlike in normal mode, opening stays allowed while a recording is open.
    EXPECT_TRUE(dialog->CommandEnabled(kFileOpen));
    EXPECT_TRUE(dialog->ProcessButton(kMedian)->isEnabled());

    // Browse mode saves through the file dialog, under the name it gives.
    const auto saved = qarn::test::MakeTempFolder("browse-save") / "x.png";
    prompter.files.push_back(saved.string());
    dialog->RunCommand(kSaveBitmap);
    ASSERT_EQ(prompter.saveDefaults.size(), 1u);
    const auto written = qarn::platform::ReadWholeFile(saved);
    ASSERT_TRUE(written);
    // The name ends in .png but the data is JPEG; the file keeps the name the dialog gave.
    EXPECT_EQ(written->substr(0, 2), "\xFF\xD8");

    // Closing must bring the commands back to their state before the open and clear the preview
    // and information texts.
    dialog->RunCommand(kFileClose);
    EXPECT_FALSE(dialog->Recording().IsOpen());
    EXPECT_FALSE(dialog->CommandEnabled(kFileClose));
    EXPECT_TRUE(dialog->CommandEnabled(kFileOpen));
    EXPECT_FALSE(dialog->CommandEnabled(kCopyToClipboard));
    EXPECT_TRUE(dialog->PreviewLabel(0)->text().isEmpty());
    EXPECT_EQ(dialog->InformationLabel()->text(), "");
}

TEST_F(ClarifexWindow, ProtectedCameraPasswords)
{
    const std::string locked = FirstRecording(2);
    ASSERT_FALSE(locked.empty());
    auto typed = [this](const char* password, bool shoot = false) {
        // The script runs after this helper has returned, so it captures its arguments by value.
        prompter.dialogs.push_back([password, shoot](QDialog& d) {
            auto& dialog = dynamic_cast<FilePasswordDialog&>(d);
            // OK is off while the edit box is empty and goes on with the first typed text.
            EXPECT_FALSE(dialog.OkButton()->isEnabled());
            QTest::keyClicks(dialog.Edit(), password);
            EXPECT_TRUE(dialog.OkButton()->isEnabled());
            if (shoot)
                Screenshot(dialog, "password");
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            return dialog.result();
        });
    };
    {
        // Three wrong passwords end the program.
        auto dialog = Dialog({locked, false});
        for (const char* wrong : {"4321", "0000", "12345"})
            typed(wrong);
        EXPECT_FALSE(dialog->OpenStartRecording());
        // An empty queue proves that the program asked three times. It also keeps leftover scripts
        // out of the next block, which shares this prompter.
        EXPECT_TRUE(prompter.dialogs.empty());
        // Events still waiting are handled before the messages are taken, so that a late one is
        // counted here and not in the next block.
        QApplication::processEvents();
        EXPECT_EQ(prompter.Taken(), (std::vector<std::string>(3, "WrongPasswordString")));
    }
    {
        // One wrong, then the right one.
        auto dialog = Dialog({locked, false});
        typed("4321", true);
        typed("1234");
        // The wrong try costs one message and one more prompt; the right password then opens the
        // recording as usual.
        EXPECT_TRUE(dialog->OpenStartRecording());
        EXPECT_TRUE(dialog->Recording().IsOpen());
        EXPECT_TRUE(dialog->Recording().PreviewWanted(0));
        QApplication::processEvents();
        EXPECT_EQ(prompter.Taken(), (std::vector<std::string>{"WrongPasswordString"}));
    }
    {
        // A cancelled prompt ends the program at once.
        auto dialog = Dialog({locked, false});
        // Nothing is queued, so the prompter cancels the password dialog and the start is given
        // up.
        EXPECT_FALSE(dialog->OpenStartRecording());
    }
}

TEST_F(ClarifexWindow, StartPathThatDoesNotOpenSaysSo)
{
    // An empty list of messages also means that the recording must be open at the end.
    struct Case {
        std::string path;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"C:\\nothing\\here.qsf", {"CannotfindString"}},
        {"\"" + recording + "\"", {"CannotfindString"}}, // quotes stay, and name no file
        {"  " + recording + "  ", {}},                   // blanks around it are dropped
    };
    for (const Case& c : cases) {
        auto dialog = Dialog({c.path, false});
        // True even for a path that names no file: the message is shown and the program goes on
        // with an empty window. A refused or cancelled password is what returns false.
        EXPECT_TRUE(dialog->OpenStartRecording()) << c.path;
        QApplication::processEvents();
        EXPECT_EQ(prompter.Taken(), c.said) << c.path;
        EXPECT_EQ(dialog->Recording().IsOpen(), c.said.empty()) << c.path;
    }
}
