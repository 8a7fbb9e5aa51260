/*
 * Loads skins from XML in a test folder and checks the result, the error text and what was built:
 * ids, sizes, radio groups, time line and window shape. Most tests use Loaded, which holds folder,
 * owner and layout and has already tried the load when the test reads its result. Tests that need
 * other pictures or another owner dialog load a layout of their own. A load gives the number of
 * dialog sections in the file, or 0 on failure, yet builds only the owner's; BuildDialog puts a
 * further section on its window, and lookups go by window.
 */
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include "SkinTestSkin.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using namespace skintest;


// The path is lowered in case and the build folder names are cut out as plain text, not as whole
// folders: in \work\debugger\debug the piece \debug goes twice, which leaves \workger. A bin
// folder stays.
TEST(SkinLayoutLoad, TheDefaultFileIsBesideTheProgramWithoutBuildFolders)
{
    const std::pair<const char*, const char*> cases[] = {
        { "D:\\Prog\\Release\\qv.exe", "d:\\prog\\MySkin.xml" },
        { "C:\\Work\\Debugger\\Debug\\QV.EXE", "c:\\workger\\MySkin.xml" },
        { "C:\\QarnTech\\Bin\\qv.exe", "c:\\qarntech\\bin\\MySkin.xml" },
    };
    for (const auto& [program, expected] : cases)
        EXPECT_EQ(CSkinLayout::DefaultSkinFile(program), expected) << program;
}

TEST(SkinLayoutLoad, EachFailureGivesZeroAndItsText)
{
    struct Case {
        const char* name;
        std::string xml;
        std::string error;
    };
    // The cases fail at successive stages: parsing, finding a dialog, the initial data, its source
    // picture, the owner's dialog and that dialog's background.
    const Case cases[] = {
        { "malformed", "<Skin><a></b></Skin>", "Error on Parsing XML File (C:\\skin\\s.xml)\n<<Start-end tags mismatch" },
        { "no dialog", std::string("<Skin>") + kInit + "</Skin>", "XML File has no \"MainView\" Dialog." },
        { "no initialize", R"(<Skin><d type="Dialog" name="Main"><x><y/></x></d></Skin>)",
            "XML File has Invalid Initial data." },
        { "missing source image",
            R"(<Skin><i type="Initialize"><SourceImage1>none.bmp</SourceImage1></i><d type="Dialog" name="Main"><x><y/></x></d></Skin>)",
            "XML File has Invalid Init Bitmap(s) file." },
        { "no main dialog", Skin(kBackground).replace(Skin(kBackground).find("\"Main\""), 6, "\"main\""), "" },
        { "no background", Skin("<image><name>MainBG</name><file>none.bmp</file></image>"),
            "Main Dialog\xEB\xA5\xBC \xEC\xB0\xBE\xEC\x9D\x84 \xEC\x88\x98 \xEC\x97\x86\xEC\x9D\x8D\xEB\x8B\x88\xEB\x8B\xA4." },
    };
    for (const Case& c : cases) {
        Loaded l(c.xml);
        EXPECT_EQ(l.result, 0) << c.name;
        EXPECT_FALSE(l.layout.IsLoaded()) << c.name;
        // Only the start is compared, because the parser may add details after its message.
        EXPECT_EQ(l.layout.ErrorText().substr(0, c.error.size()), c.error) << c.name;
        // An empty expected text is a prefix of any text, so the silent failure needs this exact
        // check.
        if (c.error.empty()) {
            EXPECT_EQ(l.layout.ErrorText(), "") << c.name;
        }
    }
    SkinFolder folder;
    QWidget owner;
    CSkinLayout layout(folder.Services());
    EXPECT_EQ(layout.LoadSkin(&owner, "C:\\skin\\missing.xml", 16, -1, -1), 0);
    EXPECT_EQ(layout.ErrorText(), "XML file not found.");
    EXPECT_EQ(layout.LoadSkin(&owner, "", 16, -1, -1), 0) << "the default file does not exist either";
}

TEST(SkinLayoutBuild, SkippedButtonsShiftIdsAndRadioIndex)
{
    // Missing has no picture file and the fourth button has no name, so neither is built. The last
    // button is fifth in the file but third in the list.
    Loaded l(Skin(std::string(kBackground) + R"(
        <button><name>First</name><file>b4.bmp</file><image_cnt>4</image_cnt></button>
        <button><name>Missing</name><file>none.bmp</file></button>
        <button><name>Third</name><source_rect>0,0,-10,-10</source_rect><source_index>1</source_index></button>
        <button><file>b4.bmp</file></button>
        <radio_group><button><name>Fifth</name><file>b4.bmp</file><image_cnt>4</image_cnt><init_pushed>1</init_pushed></button></radio_group>)"));
    ASSERT_EQ(l.result, 1) << l.layout.ErrorText();
    const auto& buttons = l.layout.DialogOf(&l.owner)->buttons;
    ASSERT_EQ(buttons.size(), 3u);
    // Ids count the buttons that were built, from 6000, so Third gets 6001 and not 6002.
    const std::pair<const char*, int> expected[] = { { "First", 6000 }, { "Third", 6001 }, { "Fifth", 6002 } };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->Name(), expected[i].first);
        EXPECT_EQ(buttons[i]->Id(), expected[i].second);
    }
    // The group is given by the index 2 in the built list, not by the place 4 in the file; -1
    // means no group.
    EXPECT_EQ(buttons[2]->GetRadioGroup(), 2);
    EXPECT_TRUE(buttons[2]->GetCheck());
    EXPECT_EQ(buttons[0]->GetRadioGroup(), -1);
    // Four images side by side in a picture 120 wide make each 120 / 4 = 30 wide.
    EXPECT_EQ(buttons[0]->size(), QSize(30, 20));
}

TEST(SkinLayoutBuild, ElementsTakeTheirSizesFromTheirPictures)
{
    // Declared before the layout so that it outlives the time line that writes into it.
    SkinTimeLine::Controls attached;
    // Stands in for the real time line: it checks what the layout passes and copies the controls
    // out, because the test has no pointer to the object itself.
    struct FakeTimeLine : SkinTimeLine {
        SkinTimeLine::Controls* out;
        bool Create(int channels, int reserved, int installed, int title, int titleWidth, QWidget*) override
        {
            EXPECT_EQ(channels, 16);
            EXPECT_EQ(reserved, -1);
            // This is the 8 given to Loaded, kept apart from the ChannelCount of 16 in the XML.
            EXPECT_EQ(installed, 8);
            EXPECT_EQ(title, 20);
            EXPECT_EQ(titleWidth, 40);
            return true;
        }
        void Place(const QRect& rect) override { EXPECT_EQ(rect, QRect(10, 150, 300, 80)); }
        void Attach(const Controls& controls) override { *out = controls; }
        // The record_normal colour arrives in the slot with index 3.
        void SetColors(const SkinColor (&colors)[kVindexColorCount]) override { EXPECT_EQ(colors[3], 0x00FF00u); }
        void Refresh() override { }
    };
    Loaded l(Skin(std::string(kBackground) + R"(
        <image><name>Logo</name><source_rect>0,0,-40,-20</source_rect><rect>10,10,0,0</rect><tooltip>tip</tooltip></image>
        <image><name>ChLogo</name><source_rect>0,0,-40,-20</source_rect></image>
        <image><name>SelectedMode</name><source_rect>0,0,-180,-20</source_rect><rect>10,10,0,0</rect></image>
        <Indicator><name>Scroll</name><rect>0,0,-10,-10</rect><count>1</count><step>2</step><direction>3</direction><source_rect>0,0,-30,-10</source_rect></Indicator>
        <Indicator><name>Frames</name><rect>0,0,-10,-10</rect><count>4</count><source_rect>0,0,-40,-10</source_rect></Indicator>
        <Indicator><name>Up</name><rect>0,0,-10,-10</rect><count>1</count><step>1</step><direction>1</direction><source_rect>0,0,-30,-10</source_rect></Indicator>
        <Slider><name>NoPicture</name><file>none.bmp</file></Slider>
        <Slider><name>Second</name><file>b4.bmp</file></Slider>
        <Slider><name>Vindex_SliderTime</name><position>5,6</position><source_rect>0,0,-50,-8</source_rect><source_thumb>0,0,-6,-8</source_thumb></Slider>
        <TextOut><name>Date</name><fontsize>-12</fontsize><rect>0,0,-50,-10</rect></TextOut>
        <Rect><name>MainScreenRect</name><rect>12,11,-640,-480</rect></Rect>
        <VindexSearch rect="10,150,-300,-80" ChannelCount="16" TitleHeight="20" ChannelTitleWidth="40"><name>V</name><record_normal>#00FF00</record_normal></VindexSearch>
        <m type="Menu" name="Tools"><a><b/></a></m>)"),
        8, -1, [&attached] {
            // The layout takes ownership of the time line, so the out pointer is the test's only
            // way to see what was attached.
            auto timeLine = std::make_unique<FakeTimeLine>();
            timeLine->out = &attached;
            return timeLine;
        });
    ASSERT_EQ(l.result, 1) << l.layout.ErrorText();
    const SkinDialog& d = *l.layout.DialogOf(&l.owner);
    ASSERT_EQ(d.images.size(), 3u);
    // A zero width and height in the rect take the size of the picture: 40 by 20 at (10, 10) ends
    // at (50, 30).
    EXPECT_EQ(d.images[0].Rect(), (SkinRect { 10, 10, 50, 30 }));
    // This entry is SelectedMode, not ChLogo. Its picture is 180 wide and the element gets 20, a
    // ninth of it, so it ends at 10 + 20 = 30.
    EXPECT_EQ(d.images[1].Rect(), (SkinRect { 10, 10, 30, 30 }));
    EXPECT_EQ(d.images[2].Name(), "") << "the logo's entry stays empty";
    // An indicator with a step gets a strip twice as long in its direction: 30 by 10 becomes 60 by
    // 10 for direction 3 and 30 by 20 for direction 1. Frames has no step and keeps its 40 by 10.
    EXPECT_EQ(d.indicators[0].strip.size(), QSize(60, 10));
    EXPECT_EQ(d.indicators[1].strip.size(), QSize(40, 10));
    EXPECT_EQ(d.indicators[2].strip.size(), QSize(30, 20));
    // No interval is set in the skin, so this is the default.
    EXPECT_EQ(d.indicators[0].interval, 500);
    // Unlike a button, a slider without its picture keeps its entry and uses up an id, which is
    // why the third one has 2002.
    ASSERT_EQ(d.sliders.size(), 3u);
    EXPECT_EQ(d.sliders[2].id, 2002);
    EXPECT_EQ(d.sliders[1].control->size(), QSize(120, 20));
    // Position (5, 6) plus the 50 by 8 picture gives the far corner (55, 14).
    EXPECT_EQ(d.sliders[2].Rect(), (SkinRect { 5, 6, 55, 14 }));
    EXPECT_EQ(d.texts[0].fontSize, -12) << "kept signed";
    EXPECT_EQ(d.menuCount, 0) << "menu groups without items make no menus";
    // The negative size is added to the corner: 12 + 640 = 652 and 11 + 480 = 491.
    EXPECT_EQ(l.layout.GetMainScreenRect(), (SkinRect { 12, 11, 652, 491 }));
    EXPECT_EQ(l.layout.GetMainWidth(), 320);
    EXPECT_EQ(l.owner.size(), QSize(320, 240));
    EXPECT_TRUE(l.owner.isVisible()) << "the first dialog is always shown";
    // The time slider is recognised by its name, and the lookup ignores case. The skin has no
    // channel slider, so that pointer stays null.
    EXPECT_EQ(attached.timeSlider, l.layout.FindControl(&l.owner, "vindex_slidertime"));
    EXPECT_EQ(attached.channelSlider, nullptr);
    EXPECT_EQ(l.layout.GetTimeLineRect(), (SkinRect { 10, 150, 310, 230 }));
    EXPECT_TRUE(l.layout.HasTimeLine());
}

TEST(SkinLayoutBuild, AnAttachedImageIsDrawnOnlyAfterTheBackground)
{
    // This first load only puts the skin file in the folder. The red and blue pictures are written
    // afterwards, and the second layout is the one checked.
    Loaded l(Skin(R"(<image><name>Before</name><file>red.bmp</file><attach>1</attach><position>0,0</position></image>)"
                  + std::string(kBackground)
                  + R"(<image><name>After</name><file>blue.bmp</file><attach>1</attach><position>100,100</position></image>)"));
    l.folder.Picture("red.bmp", 10, 10, Qt::red);
    l.folder.Picture("blue.bmp", 10, 10, Qt::blue);
    CSkinLayout layout(l.folder.Services());
    QWidget owner;
    ASSERT_EQ(layout.LoadSkin(&owner, "C:\\skin\\s.xml", 16, -1, -1), 1);
    const QImage& background = layout.DialogOf(&owner)->background;
    // Before stands ahead of MainBG in the file, when there is no background to draw on yet, so
    // its red never appears.
    EXPECT_EQ(background.pixel(5, 5), QColor(Qt::darkGray).rgb());
    // After covers (100, 100) to (109, 109), so this pixel lies inside it.
    EXPECT_EQ(background.pixel(105, 105), QColor(Qt::blue).rgb());
    // Attached images become part of the background picture and get no entry of their own.
    EXPECT_TRUE(layout.DialogOf(&owner)->images.empty());
}

// Makes the seven mode buttons, 32 channel buttons for one channel count and a fifth sensor
// button, more than a small installation uses, so that a test can see which ones are dropped.
std::string ModeAndChannelButtons(int channels)
{
    std::string xml;
    for (int mode : { 1, 4, 6, 9, 10, 13, 16 })
        xml += "<button><name>Mode" + std::string(mode < 10 ? "0" : "") + std::to_string(mode)
            + "</name><file>b4.bmp</file><image_cnt>4</image_cnt></button>";
    for (int n = 1; n <= 32; ++n) {
        char name[16];
        // Channel count 4 and n 1 give Channel0401. With two digits for each number the name takes
        // 11 characters and its end mark, which fits the 16 bytes.
        std::snprintf(name, sizeof name, "Channel%02d%02d", channels, n);
        xml += std::string("<button><name>") + name + "</name><file>b4.bmp</file><image_cnt>4</image_cnt></button>";
    }
    xml += "<button><name>Sensor05</name><file>b4.bmp</file><image_cnt>4</image_cnt></button>";
    return xml;
}

TEST(SkinLayoutLookups, SurplusButtonsOfFourChannelsStayAtZeroSize)
{
    Loaded l(Skin(kBackground + ModeAndChannelButtons(4)), 4);
    ASSERT_EQ(l.result, 1) << l.layout.ErrorText();
    // Switching the buttons both ways must not give the surplus ones their size back.
    l.layout.ShowDialogButtons("Main", true);
    l.layout.ShowDialogButtons("Main", false);
    for (const char* kept : { "Mode01", "Mode04", "Channel0401", "Channel0404", "Sensor05" })
        EXPECT_EQ(l.layout.FindButton(&l.owner, kept)->size(), QSize(30, 20)) << kept;
    // Surplus buttons are shrunk to nothing but not hidden, so code that has to tell them apart
    // must look at the size, not the visibility.
    for (const char* gone : { "Mode06", "Mode16", "Channel0405", "Channel0432" }) {
        EXPECT_EQ(l.layout.FindButton(&l.owner, gone)->size(), QSize(0, 0)) << gone;
        EXPECT_TRUE(l.layout.FindButton(&l.owner, gone)->isVisibleTo(&l.owner)) << gone;
    }

    // Sixteen channels but four sensors: the two limits work separately, so Sensor05 goes while
    // Mode16 and Channel1616 stay.
    Loaded limited(Skin(kBackground + ModeAndChannelButtons(16)), 16, 4);
    ASSERT_EQ(limited.result, 1);
    EXPECT_EQ(limited.layout.FindButton(&limited.owner, "Sensor05")->size(), QSize(0, 0)) << "beyond four sensors";
    EXPECT_EQ(limited.layout.FindButton(&limited.owner, "Mode16")->size(), QSize(30, 20));
    EXPECT_EQ(limited.layout.FindButton(&limited.owner, "Channel1616")->size(), QSize(30, 20));
    EXPECT_EQ(limited.layout.FindButton(&limited.owner, "Channel1617")->size(), QSize(0, 0));
}

TEST(SkinLayoutLookups, NamesMatchWithoutCaseAndMissingOnesGiveNothing)
{
    Loaded l(Skin(kBackground + std::string(R"(<button><name>Pause</name><file>b4.bmp</file></button>
        <TextOut><name>Date</name></TextOut>)")));
    ASSERT_EQ(l.result, 1);
    EXPECT_NE(l.layout.FindButton(&l.owner, "PAUSE"), nullptr);
    EXPECT_EQ(l.layout.FindButton(&l.owner, "Play"), nullptr);
    QWidget stranger;
    // A window that the layout did not build on finds nothing, even for a name that exists in the
    // skin.
    EXPECT_EQ(l.layout.FindButton(&stranger, "Pause"), nullptr);
    EXPECT_EQ(l.layout.GetRect(&l.owner, "Nothing"), SkinRect {});
    // Skin strings are looked up by exact case, unlike elements: Title falls back to the given
    // default while title finds its value.
    EXPECT_EQ(l.layout.GetSkinString("Title", "x"), "x");
    EXPECT_EQ(l.layout.GetSkinString("title", "x"), "lower");
    EXPECT_TRUE(l.layout.SetText(&l.owner, "DATE", "2024-01-05"));
    EXPECT_EQ(l.layout.DialogOf(&l.owner)->texts[0].text, "2024-01-05");
    EXPECT_FALSE(l.layout.SetText(&l.owner, "Time", "x"));

    EXPECT_FALSE(l.layout.HasTimeLine());
    l.layout.DestroyAll();
    EXPECT_EQ(l.layout.FindButton(&l.owner, "Pause"), nullptr);
    EXPECT_FALSE(l.layout.SetText(&l.owner, "Date", "x"));
    EXPECT_EQ(l.layout.DialogCount(), 0);
    // A second call finds nothing left to destroy and must be harmless.
    l.layout.DestroyAll();
}

TEST(SkinLayoutBuild, AMaskColourOnTheBackgroundShapesTheWindow)
{
    // The skin file is what this object provides; shape.bmp is written below and loaded by layouts
    // of their own.
    Loaded l(Skin("<image><name>MainBG</name><file>shape.bmp</file><mask>#FF00FF</mask></image>"));
    QImage shape(100, 50, QImage::Format_RGB32);
    shape.fill(Qt::darkGray);
    // Paints the left 20 of 100 columns in the mask colour, so the window should keep x 20 to 99,
    // a region 80 wide.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 20; ++x)
            shape.setPixel(x, y, qRgb(255, 0, 255));
    ASSERT_TRUE(shape.save(QString::fromStdString((qarn::test::ProcessFolder() / "skin" / "shape.bmp").string()), "BMP"));
    QWidget owner;
    CSkinLayout layout(l.folder.Services());
    ASSERT_EQ(layout.LoadSkin(&owner, "C:\\skin\\s.xml", 16, -1, -1), 1);
    // An empty exclusive-or means that both regions are equal, with no pixel too many or too few.
    EXPECT_TRUE(owner.mask().xored(QRegion(20, 0, 80, 50)).isEmpty());

    // A background all of the mask colour leaves nothing of the window (Qt would show all of it for an empty mask).
    shape.fill(qRgb(255, 0, 255));
    // Replaces the same file, so a fresh window and layout are needed to read it again.
    ASSERT_TRUE(shape.save(QString::fromStdString((qarn::test::ProcessFolder() / "skin" / "shape.bmp").string()), "BMP"));
    QWidget emptied;
    CSkinLayout again(l.folder.Services());
    ASSERT_EQ(again.LoadSkin(&emptied, "C:\\skin\\s.xml", 16, -1, -1), 1);
    EXPECT_FALSE(emptied.mask().isEmpty());
    // The mask holds something, yet none of it lies within the 100 by 50 window.
    EXPECT_TRUE(emptied.mask().intersected(QRect(0, 0, 100, 50)).isEmpty());
}

TEST(SkinLayoutBuild, TheOwnerDialogAndFurtherSectionsBuildOnTheirWindows)
{
    const std::string xml = std::string("<Skin>") + kInit
        + R"(<d type="Dialog" name="Trovix">)" + kBackground
        + R"(<button><name>Search</name><file>b4.bmp</file></button></d>
           <d type="Dialog" name="Save"><image><name>MainBG</name><file>b4.bmp</file></image>
           <button><name>Ok</name><file>b4.bmp</file></button></d></Skin>)";
    SkinFolder folder;
    folder.Picture("bg.bmp", 320, 240);
    folder.Picture("b4.bmp", 120, 20);
    folder.Picture("src.bmp", 200, 100);
    folder.Write("t.xml", xml);
    QWidget owner, save;
    CSkinLayout layout(folder.Services());
    // The last argument names the section that goes on the owner in place of Main. Both sections
    // count, hence 2.
    ASSERT_EQ(layout.LoadSkin(&owner, "C:\\skin\\t.xml", -1, -1, -1, "Trovix"), 2) << layout.ErrorText();
    EXPECT_EQ(layout.GetMainWidth(), 320);
    EXPECT_NE(layout.FindButton(&owner, "Search"), nullptr);
    // The Save section has been read but not built, so its button cannot be found until
    // BuildDialog runs.
    EXPECT_EQ(layout.FindButton(&save, "Ok"), nullptr);
    ASSERT_TRUE(layout.BuildDialog("Save", &save));
    EXPECT_NE(layout.FindButton(&save, "Ok"), nullptr);
    EXPECT_EQ(layout.FindButton(&save, "Search"), nullptr);
    // Each window takes the size of its own section's background.
    EXPECT_EQ(save.size(), QSize(120, 20));
    EXPECT_FALSE(layout.BuildDialog("Missing", &save));
}

// The exact spelling Mode16 is looked up in the first dialog, whatever window is passed. Any other
// spelling, such as MODE16, takes the usual path, which ignores case and searches the window's own
// dialog.
TEST(SkinLayoutLookups, Mode16IsAlwaysTheFirstDialogs)
{
    // "Other" comes first in the file, so it is the first dialog; "Main" is built.
    const std::string xml = std::string("<Skin>") + kInit
        + R"(<d type="Dialog" name="Other"><button><name>Mode16</name><file>b4.bmp</file></button></d>
           <d type="Dialog" name="Main">)"
        + kBackground + R"(<button><name>mode16</name><file>b4.bmp</file></button></d></Skin>)";
    Loaded l(xml);
    ASSERT_EQ(l.result, 2) << l.layout.ErrorText();
    EXPECT_EQ(l.layout.FindButton(&l.owner, "Mode16"), nullptr) << "the first dialog was never built";
    EXPECT_EQ(l.layout.FindButton(&l.owner, "MODE16")->Name(), "mode16");
}

} // namespace
