#include "OptionsFakes.h"
#include "Viewer/shell/options/OptionSheetDialog.h"
#include "../Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qarn::shell::OptionSheetDialog;
using qarn::test::SheetFixture;

// Labels come in tab order, so comparing the lists checks the order as well as the names.
QStringList TabLabels(const QTabWidget& tabs)
{
    QStringList labels;
    for (int i = 0; i < tabs.count(); ++i)
        labels << tabs.tabText(i);
    return labels;
}

TEST(OptionSheet, ThreeTabsWithASkinFourWithoutAndOnlyOkAndCancel)
{
    const QStringList shared = { "Add Printer", "Search Option", "Volume Control" };
    for (const bool skin : { true, false }) {
        SheetFixture f(skin);
        OptionSheetDialog sheet(f.setup);
        sheet.show();
        EXPECT_EQ(TabLabels(*sheet.Tabs()), skin ? shared : QStringList { "Setup Password" } + shared);
        QStringList buttons;
        // Buttons on pages behind the current one are not visible and drop out. With a skin the
        // Add Printer page is in front, so its own button is left out by name; what remains
        // belongs to the sheet itself.
        for (const QPushButton* button : sheet.findChildren<QPushButton*>())
            if (button->isVisible() && button != sheet.AddPrinterButton())
                buttons << button->text();
        EXPECT_EQ(buttons.size(), 2) << buttons.join(',').toStdString();
        EXPECT_FALSE(buttons.contains("Apply"));
        // OK beside Cancel on its left, both at the right-hand edge.
        const QRect ok = sheet.OkButton()->geometry();
        const QRect cancel = sheet.CancelButton()->geometry();
        EXPECT_LT(ok.right(), cancel.left());
        EXPECT_EQ(ok.top(), cancel.top());
        EXPECT_GT(ok.left(), sheet.width() / 3);
    }
}

TEST(OptionSheet, ScreenshotsOfEveryPage)
{
    SheetFixture f(false);
    f.play.nVolume = 6500;
    f.play.bSearchAllDrives = 1;
    OptionSheetDialog sheet(f.setup);
    sheet.show();
    // One name for each tab, in tab order, for a sheet without a skin. The loop indexes this array
    // by tab number, so a new page needs a new name here.
    const char* names[] = { "setup-password", "add-printer", "search-option", "volume-control" };
    for (int i = 0; i < sheet.Tabs()->count(); ++i) {
        sheet.Tabs()->setCurrentIndex(i);
        EXPECT_TRUE(qarn::test::SaveScreenshot(sheet, names[i])) << names[i];
    }
}

// Asks the style where the thumb is, in the slider's own coordinates, which the QTest mouse calls
// expect. The option is filled by hand because QSlider's initStyleOption is protected. Range and
// position must match the slider, since the style works out the thumb's place from them.
QRect HandleOf(QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.subControls = QStyle::SC_All;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

TEST(OptionSheet, TheVolumeIsTakenWhenTheThumbIsReleasedOrAKeyStepsIt)
{
    SheetFixture f(true);
    f.play.nVolume = 5000;
    OptionSheetDialog sheet(f.setup);
    sheet.show();
    // With a skin there is no password page, so index 2 is Volume Control.
    sheet.Tabs()->setCurrentIndex(2);
    QSlider& slider = *sheet.VolumeSlider();
    EXPECT_EQ(slider.minimum(), -1);
    EXPECT_EQ(slider.maximum(), 10000);
    EXPECT_EQ(slider.value(), 5000);

    const QPoint grab = HandleOf(slider).center();
    QTest::mousePress(&slider, Qt::LeftButton, {}, grab);
    // The press must land on the thumb for the move to drag it; a press on the groove would page
    // or jump instead, depending on the style.
    QTest::mouseMove(&slider, grab + QPoint(40, 0));
    ASSERT_GT(slider.sliderPosition(), 5000) << "the thumb follows the drag";
    EXPECT_EQ(f.play.nVolume.load(), 5000) << "nothing changes while dragging";
    EXPECT_TRUE(f.applied.empty());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, grab + QPoint(40, 0));
    // The value reached by 40 pixels depends on the style and the slider's width, so it is read
    // here and not expected as a fixed number.
    const int released = slider.value();
    EXPECT_EQ(f.play.nVolume.load(), released);
    EXPECT_EQ(f.applied, std::vector<int> { released });

    slider.setFocus();
    // A key step has no release to wait for: it is stored and applied at once, one unit lower, as
    // the second entry in applied.
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(f.play.nVolume.load(), released - 1);
    EXPECT_EQ(f.applied.size(), 2u);
}

TEST(OptionSheet, CdSearchBox)
{
    struct Case {
        const char* name;
        bool fromUsb;
        bool mediaReady;
        bool checked;
        int searchAll;
        std::vector<std::string> writes;
        std::string drives;
        size_t refusals;
    };
    // Without a disc the setting is written as "1" and then taken back with "0", and the box ends
    // unchecked. The fixture starts with the drives "old", so the expected "" shows that they are
    // emptied even when the box is refused.
    const Case cases[] = {
        { "refused when run from USB", true, true, false, 0, {}, "", 1 },
        { "no disc: 1 then 0", false, false, false, 0, { "1", "0" }, "e", 0 },
        { "a disc keeps it on", false, true, true, 1, { "1" }, "e", 0 },
    };
    for (const Case& c : cases) {
        SheetFixture f(true);
        f.setup.runFromBackup = c.fromUsb;
        f.cdSearch.mediaReady = c.mediaReady;
        OptionSheetDialog sheet(f.setup);
        sheet.show();
        sheet.Tabs()->setCurrentIndex(1);
        QTest::mouseClick(sheet.CdSearchBox(), Qt::LeftButton);
        EXPECT_EQ(sheet.CdSearchBox()->isChecked(), c.checked) << c.name;
        EXPECT_EQ(f.play.bSearchAllDrives.load(), c.searchAll) << c.name;
        EXPECT_EQ(f.cdSearch.writes, c.writes) << c.name;
        EXPECT_EQ(f.cdDrives, c.drives) << c.name;
        EXPECT_EQ(f.cdSearch.refusals.size(), c.refusals) << c.name;
    }
}

TEST(OptionSheet, TheSearchFlagIsOnOnlyWhenItIsExactlyOne)
{
    // Building the sheet is enough to tidy the stored flag, without a click: a stored 2 leaves the
    // box off and becomes 0.
    for (const auto& [stored, on] : { std::pair { 1, true }, std::pair { 2, false }, std::pair { 0, false } }) {
        SheetFixture f(true);
        f.play.bSearchAllDrives = stored;
        OptionSheetDialog sheet(f.setup);
        EXPECT_EQ(sheet.CdSearchBox()->isChecked(), on) << stored;
        EXPECT_EQ(f.play.bSearchAllDrives.load(), on ? 1 : 0) << stored;
    }
}

TEST(OptionSheet, ThePasswordPageHearsWhenItIsLeft)
{
    SheetFixture f(false);
    OptionSheetDialog sheet(f.setup);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(f.passwordLeaves, 1);
    sheet.Tabs()->setCurrentIndex(1);
    // Closing counts as leaving only while the password page is in front, so the count stays at 1
    // here.
    sheet.reject();
    EXPECT_EQ(f.passwordLeaves, 1) << "closed on another page";
    // Coming back to the page adds nothing; the accept that follows raises the count from 1 to 2.
    sheet.Tabs()->setCurrentIndex(0);
    sheet.accept();
    EXPECT_EQ(f.passwordLeaves, 2) << "closed on the password page";
}

TEST(OptionSheet, ShowOptionSheetTellsOkFromCancel)
{
    for (const bool ok : { true, false }) {
        SheetFixture f(true);
        // Queued before the call below, because ShowOptionSheet does not return until the sheet
        // closes. The timer fires inside the sheet's own event loop, when it is the active modal
        // widget.
        QTimer::singleShot(0, [ok] {
            auto* sheet = qobject_cast<OptionSheetDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            (ok ? sheet->OkButton() : sheet->CancelButton())->click();
        });
        EXPECT_EQ(qarn::shell::ShowOptionSheet(nullptr, f.setup), ok);
    }
}

} // namespace
