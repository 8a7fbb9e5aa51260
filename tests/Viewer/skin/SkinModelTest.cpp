/*
 * Feeds small skin XML texts to CSkinManager and checks the records it builds from them. One table
 * of fixtures drives a parameterised test: a row is loaded with LoadText into a new manager, the
 * load has to succeed and clear the error text, and then the row's check runs on that manager. The
 * checks call GetElements first, because it fills the record list of the kind it is asked for and
 * returns the count, and read Records() afterwards. A separate test covers the loads that have to
 * fail, and then a load from a real file with the same manager.
 */
#include "Viewer/skin/model/SkinManager.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// One row of the table. The texts are plain pointers, so they have to point at string literals or
// other storage that lasts for the whole run. The check is called only after a successful load and
// may change the manager.
struct Fixture {
    const char* name;
    const char* xml;
    const char* dialog; // the dialog whose contents are read
    // Goes to LoadText as the first of its three numbers; the test passes -1 for the other two.
    int channelLimit;
    std::function<void(CSkinManager&)> check;
};

// Works for a list of any record type with a `name` member. It keeps the list's order, so
// comparing the result also checks the order in which the elements were read.
std::vector<std::string> Names(const auto& records)
{
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.name);
    return names;
}

using Strings = std::vector<std::string>;

// A row's name becomes the last part of its test's name, so it has to be unique and made of
// letters and digits. The rows share no state and can be added, moved or removed one by one.
const Fixture kFixtures[] = {
    { "TagNamesIgnoreCaseButTypeValuesDoNot",
        R"(<Skin><Dialog type="Dialog" name="Main"><BUTTON><name>Up</name></BUTTON></Dialog>
           <d2 type="dialog" name="x"><a><b/></a></d2><m type="menu" name="y"><a><b/></a></m></Skin>)",
        "Main", -1,
        [](CSkinManager& m) {
            // The skin writes the tag as BUTTON and the query as "button"; both name the same
            // kind.
            EXPECT_EQ(m.GetElements("button"), 1);
            EXPECT_EQ(Names(m.Records().buttons), Strings { "Up" });
            EXPECT_EQ(m.GetElements("DIALOG"), 1);
            // The m element has a child and stands outside the dialogs, so nothing but its
            // lower-case type value "menu" keeps it out. The value has to be "Menu" exactly,
            // although the kind is asked for as "MenuGroup".
            EXPECT_EQ(m.GetElements("MenuGroup"), 0);
        } },
    { "AnElementWithoutChildrenIsNoRecord",
        R"(<Skin><button><name>A</name></button><button/><button>text</button><button><name>B</name></button></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            // Of the four buttons, the empty one and the one with text alone have no child element
            // and leave no record, not even a blank one, so 2 remain.
            EXPECT_EQ(m.GetElements("button"), 2);
            // The inner parentheses keep the preprocessor from splitting the braced list at its
            // comma into two macro arguments.
            EXPECT_EQ(Names(m.Records().buttons), (Strings { "A", "B" }));
        } },
    { "PositionChildrenOverrideInOrder",
        R"(<Skin><image><name>P</name><left>10</left><top>20</top><position>30,40</position></image>
           <image><name>R</name><left>10</left><top>20</top><position>30,40</position><rect>1,2,3,4</rect></image>
           <image><name>N</name><rect>10,10,-20,-5</rect></image></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            // The assertion leaves the lambda when the count is wrong, so the indexing below
            // cannot run past the end of the list.
            ASSERT_EQ(m.GetElements("image"), 3);
            // Children apply in document order: left and top give 10,20 and the later position
            // replaces them with 30,40. It says nothing of the other two edges, which stay 0.
            EXPECT_EQ(m.Records().images[0].rect, (SkinRect { 30, 40, 0, 0 }));
            // The rect comes last and wins over the position. Its right and bottom are the last
            // pixels inside, so 3,4 is stored as the exclusive edges 4,5.
            EXPECT_EQ(m.Records().images[1].rect, (SkinRect { 1, 2, 4, 5 }));
            // A negative right or bottom is a size measured from the left or top: 10 + 20 = 30 and
            // 10 + 5 = 15.
            EXPECT_EQ(m.Records().images[2].rect, (SkinRect { 10, 10, 30, 15 }));
        } },
    { "AButtonSourceWidthCountsEveryPicture",
        R"(<Skin><button><name>B</name><image_cnt>4</image_cnt><source_rect>0,0,-16,-16</source_rect></button>
           <button><name>C</name></button></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("button"), 2);
            // The text gives the size of one picture, 16 by 16. The width is multiplied by the 4
            // pictures lying side by side, 16 * 4 = 64, while the height stays 16.
            EXPECT_EQ(m.Records().buttons[0].sourceRect, (SkinRect { 0, 0, 64, 16 }));
            // Without an image_cnt a button still counts one picture, so code that divides a width
            // by the count never meets a zero here.
            EXPECT_EQ(m.Records().buttons[1].imageCount, 1);
            EXPECT_EQ(m.Records().buttons[1].sourceRect, SkinRect {});
        } },
    { "ColoursAndMasks",
        R"(<Skin><image><name>R</name><mask>#FF0000</mask></image><image><name>B</name><mask>FF0000</mask></image>
           <image><name>E</name><mask></mask></image></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("image"), 3);
            // Stored colours hold red in the low byte. With '#' the digits are red, green, blue
            // and get swapped; without it, as in the next image, they are taken as the stored
            // number itself.
            EXPECT_EQ(m.Records().images[0].maskColor, 0x0000FFu);
            EXPECT_EQ(m.Records().images[1].maskColor, 0xFF0000u);
            EXPECT_EQ(m.Records().images[1].hasMask, 1);
            // The mask element is present but empty, and that counts as no mask. Code has to ask
            // hasMask, since the colour alone cannot tell a missing mask from black.
            EXPECT_EQ(m.Records().images[2].hasMask, 0);
        } },
    { "SourceImagesStopAtTheFirstGap",
        R"(<Skin><init type="Initialize"><SourceImage1>a.bmp</SourceImage1><SourceImage2>b.bmp</SourceImage2>
           <SourceImage4>d.bmp</SourceImage4><StringTable><title>t</title><Greeting>hi</Greeting></StringTable>
           <ColorTable><Back>#102030</Back><Bad>zz</Bad></ColorTable></init></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            EXPECT_EQ(m.ReadInitialize(), 1);
            // The numbered names are read from 1 upwards until one is missing. SourceImage3 is
            // absent, so d.bmp is not reached.
            EXPECT_EQ(m.GetSourceImageFiles(), (Strings { "a.bmp", "b.bmp" }));
            std::string text = "x";
            // The table holds "title" and the query says "Title": keys are compared with case. A
            // miss returns false and leaves the caller's text as it was, so a default can be put
            // there beforehand.
            EXPECT_FALSE(m.FindString("Title", text));
            EXPECT_EQ(text, "x");
            EXPECT_TRUE(m.FindString("Greeting", text));
            EXPECT_EQ(text, "hi");
            SkinColor color = 7;
            EXPECT_TRUE(m.FindColor("Back", color));
            // #102030 is red 10, green 20, blue 30, which is stored with blue highest as 0x302010.
            EXPECT_EQ(color, 0x302010u);
            // An entry whose value cannot be read is still found. It returns true and overwrites
            // the caller's colour with 0, unlike a missing key.
            EXPECT_TRUE(m.FindColor("Bad", color));
            EXPECT_EQ(color, 0u);
        } },
    { "ChannelLimitFiltersContainers16",
        R"(<Skin><p limitchannel="16"><image><name>Sixteen</name></image></p>
           <p limitchannel="0"><image><name>Zero</name></image></p><p><image><name>None</name></image></p></Skin>)",
        "", 16,
        [](CSkinManager& m) {
            m.GetElements("image");
            // A container marked 16 is entered at a limit of 16. One marked 0 and one without the
            // attribute are entered as well, and the next row shows the same for them at 4.
            EXPECT_EQ(Names(m.Records().images), (Strings { "Sixteen", "Zero", "None" }));
        } },
    { "ChannelLimitFiltersContainers4",
        R"(<Skin><p limitchannel="16"><image><name>Sixteen</name></image></p>
           <p limitchannel="0"><image><name>Zero</name></image></p><p><image><name>None</name></image></p></Skin>)",
        "", 4,
        [](CSkinManager& m) {
            m.GetElements("image");
            // The same skin at a limit of 4: the container marked 16 is passed over together with
            // the image inside it.
            EXPECT_EQ(Names(m.Records().images), (Strings { "Zero", "None" }));
        } },
    { "ElementsOutsideDialogsBelongToEveryDialog",
        R"(<Skin><image><name>Shared</name></image><d type="Dialog" name="Main"><image><name>Own</name></image>
           <d type="Dialog" name="Inner"><image><name>Nested</name></image></d></d>
           <d type="Dialog" name="Other"><image><name>Else</name></image></d></Skin>)",
        "Main", -1,
        [](CSkinManager& m) {
            m.GetElements("image");
            // Reading "Main" takes what stands outside all dialogs and what belongs to Main
            // itself. "Nested" sits in a dialog inside Main and "Else" in a different dialog, so
            // both are left out.
            EXPECT_EQ(Names(m.Records().images), (Strings { "Shared", "Own" }));
            EXPECT_EQ(m.Records().images[1].container, "Main");
            // An element outside named containers has an empty container name, which is how a
            // shared element can be told from one of the dialog's own.
            EXPECT_EQ(m.Records().images[0].container, "");
        } },
    { "NestedDialogsAreNotDialogs",
        R"(<Skin><d type="Dialog" name="Main" rect="0,0,-100,-50" initshow="2" popupstyle="1">
           <d type="Dialog" name="Inner"><x><y/></x></d></d><d type="Dialog" name="Second"><x><y/></x></d></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            // Three elements have the type "Dialog", but Inner lies within Main and is no record
            // of its own, so the count is 2.
            ASSERT_EQ(m.GetElements("Dialog"), 2);
            EXPECT_EQ(Names(m.Records().dialogs), (Strings { "Main", "Second" }));
            EXPECT_EQ(m.Records().dialogs[0].rect, (SkinRect { 0, 0, 100, 50 }));
            // The skin says initshow="2" and the record holds 0, so the number is not carried over
            // as written. The popupstyle of 1 is.
            EXPECT_EQ(m.Records().dialogs[0].initShow, 0);
            EXPECT_EQ(m.Records().dialogs[0].popupStyle, 1);
        } },
    { "RadioGroupsIndexTheirFirstButton",
        R"(<Skin><button><name>A</name><subfunction>1</subfunction></button><button><name>B</name></button>
           <radio_group><button><name>C</name></button><g><button><name>D</name></button></g>
           <button><name>E</name><subfunction>2</subfunction></button></radio_group>
           <button><name>F</name><subfunction>5</subfunction></button>
           <Radio_Group><button><name>G</name></button></Radio_Group></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            // The seven buttons are numbered 0 to 6 in document order across all containers, and
            // the group values below are indexes into this list.
            ASSERT_EQ(m.GetElements("button"), 7);
            const auto& b = m.Records().buttons;
            // C, D and E share group 2, the index of C, their first button; D counts although it
            // lies one element deeper. G gets -1 because "Radio_Group" is not "radio_group" here:
            // this tag is compared with case.
            const int groups[] = { -1, -1, 2, 2, 2, -1, -1 };
            // Inside a radio group the value is 4 whatever the button says: C and D give none and
            // E asks for 2. Outside, the button's own number is kept, or 0 without one.
            const int functions[] = { 1, 0, 4, 4, 4, 5, 0 };
            for (size_t i = 0; i < b.size(); ++i) {
                EXPECT_EQ(b[i].radioGroup, groups[i]) << b[i].name;
                EXPECT_EQ(b[i].subFunction, functions[i]) << b[i].name;
            }
        } },
    { "AContainerNotEnteredNamesNothingAfterIt",
        R"(<Skin><g type="Group" name="Outer"><h type="Group" name="Skipped" limitchannel="8"><x><y/></x></h>
           <button><name>In</name></button></g><button><name>Out</name></button></Skin>)",
        "", 4,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("button"), 2);
            // "Skipped" is marked for 8 channels and is not entered at a limit of 4. "In" follows
            // it and still has to be reported under "Outer", so passing over a container may not
            // change the current name.
            EXPECT_EQ(m.Records().buttons[0].container, "Outer");
            // Once "Outer" has closed, its name no longer applies to what follows.
            EXPECT_EQ(m.Records().buttons[1].container, "");
        } },
    { "MenusTimeLineAndTexts",
        R"(<Skin><m type="Menu" name="Tools" xalign="right" yalign="left" buttonname="Tools" fontsize="-12">
           <SubMenu><name>Backup</name><menu_text>Backup</menu_text></SubMenu></m>
           <VindexSearch rect="10,20,-100,-50" MaxChannel="16" ChannelCount="4"><name>T</name>
             <record_normal>#00FF00</record_normal><ch_bg>#0000FF</ch_bg></VindexSearch>
           <TextOut><name>Date</name><fontsize>-12</fontsize><fontcolor></fontcolor></TextOut></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("menugroup"), 1);
            const SkinMenuGroupRecord& g = m.Records().menuGroups[0];
            // The words become numbers: "right" gives 1 for xAlign, and "left" gives 2 for yAlign.
            EXPECT_EQ(g.xAlign, 1);
            EXPECT_EQ(g.yAlign, 2);
            EXPECT_EQ(g.rightButton, 0);
            EXPECT_EQ(g.fontSize, -12);
            ASSERT_EQ(m.GetElements("SubMenu"), 1);
            // A menu group acts as a named container, so its sub menus carry its name.
            EXPECT_EQ(m.Records().subMenus[0].container, "Tools");
            ASSERT_EQ(m.GetElements("VindexSearch"), 1);
            const SkinVindexSearchRecord& v = m.Records().vindex[0];
            // The rect is an attribute here instead of a child element, but follows the same rule
            // for sizes: 10 + 100 = 110 and 20 + 50 = 70.
            EXPECT_EQ(v.rect, (SkinRect { 10, 20, 110, 70 }));
            EXPECT_EQ(v.maxChannels, 16);
            // The position in `colors` is fixed by the tag name, not by the order in the skin:
            // record_normal goes to 3 and ch_bg to 27. Code that reads the array depends on these
            // positions.
            EXPECT_EQ(v.colors[3], 0x00FF00u);
            EXPECT_EQ(v.colors[27], 0xFF0000u);
            ASSERT_EQ(m.GetElements("TextOut"), 1);
            EXPECT_EQ(m.Records().texts[0].fontSize, -12);
            // A kind the manager does not know counts 0, the same answer as for a known kind that
            // is absent.
            EXPECT_EQ(m.GetElements("Unknown"), 0);
        } },
    { "SizesAndIntervalsOutOfRangeAreHeld",
        R"(<Skin><TextOut><name>Low</name><fontsize>-2147483648</fontsize></TextOut>
           <TextOut><name>High</name><fontsize>99999999999</fontsize></TextOut>
           <TextOut><name>Plain</name><fontsize>-12</fontsize></TextOut>
           <m type="Menu" name="Tools" fontsize="-2147483648"><a><b/></a></m>
           <Indicator><name>Never</name><timeinterval>-2147483648</timeinterval><count>-3</count>
             <step>2147483647</step></Indicator>
           <Indicator><name>Default</name><timeinterval>0</timeinterval><step>-2147483648</step></Indicator>
           <Indicator><name>Quick</name><timeinterval>40</timeinterval><count>8</count></Indicator>
           <VindexSearch rect="0,0,-10,-10" MaxChannel="-1" ChannelCount="2147483647" TitleHeight="-20"
             ChannelTitleWidth="99999"><name>T</name></VindexSearch>
           <button><name>None</name><image_cnt>0</image_cnt><source_rect>0,0,-16,-16</source_rect></button>
           <button><name>Many</name><image_cnt>2147483647</image_cnt><source_rect>0,0,-16,-16</source_rect></button>
           <button><name>Less</name><image_cnt>-4</image_cnt><source_rect>0,0,-16,-16</source_rect></button></Skin>)",
        "", -1,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("TextOut"), 3);
            // Sizes are held within -32767 to 32767. The lower limit is not -32768, so a held size
            // can change its sign without leaving the range. -12 passes unchanged.
            const int fonts[] = { -32767, 32767, -12 };
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(m.Records().texts[i].fontSize, fonts[i]) << m.Records().texts[i].name;
            ASSERT_EQ(m.GetElements("MenuGroup"), 1);
            EXPECT_EQ(m.Records().menuGroups[0].fontSize, -32767);
            ASSERT_EQ(m.GetElements("Indicator"), 3);
            struct Indicator {
                int interval, count, step;
            };
            // A negative interval becomes 1 but 0 stays 0, so the two are told apart. A negative
            // count becomes 0, a step is held at either limit with its sign kept, and a step not
            // given is 0.
            const Indicator indicators[] = { { 1, 0, 32767 }, { 0, 0, -32767 }, { 40, 8, 0 } };
            for (size_t i = 0; i < 3; ++i) {
                const SkinIndicatorRecord& r = m.Records().indicators[i];
                EXPECT_EQ(r.timeInterval, indicators[i].interval) << r.name;
                EXPECT_EQ(r.count, indicators[i].count) << r.name;
                EXPECT_EQ(r.step, indicators[i].step) << r.name;
            }
            ASSERT_EQ(m.GetElements("VindexSearch"), 1);
            const SkinVindexSearchRecord& v = m.Records().vindex[0];
            // Counts and title sizes have a lower limit of 0, unlike font sizes: -1 and -20 become
            // 0, and values that are too large become 32767.
            EXPECT_EQ(v.maxChannels, 0);
            EXPECT_EQ(v.channelCount, 32767);
            EXPECT_EQ(v.titleHeight, 0);
            EXPECT_EQ(v.channelTitleWidth, 32767);
            ASSERT_EQ(m.GetElements("button"), 3);
            // A count is at least one picture; the source widens by it and stays in range.
            const std::pair<int, SkinRect> buttons[] = { { 1, { 0, 0, 16, 16 } }, { 32767, { 0, 0, 32767, 16 } },
                { 1, { 0, 0, 16, 16 } } };
            // For "Many" the width would be 16 * 32767 = 524272 and is held at 32767. "None" and
            // "Less" ask for 0 and -4 pictures, count as one, and keep a width of 16.
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(m.Records().buttons[i].imageCount, buttons[i].first) << m.Records().buttons[i].name;
                EXPECT_EQ(m.Records().buttons[i].sourceRect, buttons[i].second) << m.Records().buttons[i].name;
            }
        } },
    { "LongTextsAreCutToTheirField",
        "<Skin><Rect><name>\xC3\xA9" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xC3\xA9</name></Rect></Skin>", "",
        -1,
        [](CSkinManager& m) {
            // The literal in the skin is broken after its first \xA9 because a hex escape takes
            // every hex digit that follows, and 'a' is one.
            ASSERT_EQ(m.GetElements("Rect"), 1);
            // The first character takes 2 bytes and the 60 letters bring it to 62. The last
            // character needs two more and would be split by the end of the field, so it is
            // dropped whole.
            EXPECT_EQ(m.Records().rects[0].name.size(), 62u);
        } },
    { "TextInTheAnsiCodePageIsConverted",
        "<Skin><Rect><name>Caf\xE9</name></Rect></Skin>", "", -1,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("Rect"), 1);
            // A lone E9 byte is not valid UTF-8. The text is then read in the ANSI code page and
            // stored as UTF-8, where the same letter takes two bytes.
            EXPECT_EQ(m.Records().rects[0].name, "Caf\xC3\xA9");
        } },
    { "AKindAbsentLeavesItsEarlierRecords",
        R"(<Skin><Rect><name>R</name></Rect></Skin>)", "", -1,
        [](CSkinManager& m) {
            ASSERT_EQ(m.GetElements("Rect"), 1);
            EXPECT_EQ(m.GetElements("Slider"), 0);
            // A skin without an Initialize element gives 0, which is a plain answer and not a
            // failed load.
            EXPECT_EQ(m.ReadInitialize(), 0);
            // The record read above stays in the manager until it is freed here.
            m.FreeElements();
            EXPECT_TRUE(m.Records().rects.empty());
        } },
};

// Names the case in test output instead of its bytes.
void PrintTo(const Fixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

// Adds nothing of its own; the type is the link between the test body and the table that is
// instantiated below.
class SkinModel : public testing::TestWithParam<Fixture> { };

TEST_P(SkinModel, ReadsFixture)
{
    const Fixture& f = GetParam();
    CSkinManager manager;
    // A text left from before shows that a successful load clears the error and does not merely
    // leave it alone.
    std::string error = "stale";
    // The check may not run on a manager that failed to load, so this stops the test and prints
    // the parser's text.
    ASSERT_TRUE(manager.LoadText(error, f.xml, f.dialog, f.channelLimit, -1, -1)) << error;
    EXPECT_EQ(error, "");
    f.check(manager);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SkinModel, testing::ValuesIn(kFixtures),
    [](const testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

// One manager goes through all these loads in turn, so the last one also shows that failed loads
// do not stop it from reading a good skin.
TEST(SkinModelFailures, UnreadableFilesAndBadXmlAreRefusedWithTheirText)
{
    const std::filesystem::path folder = qarn::test::ProcessFolder();
    CSkinManager manager;
    std::string error;
    EXPECT_FALSE(manager.Load(error, folder / "missing.xml", "", -1, -1, -1));
    EXPECT_EQ(error, "File Open Error");
    // A folder exists but cannot be read as a file; it gets the same error text as a missing file.
    EXPECT_FALSE(manager.Load(error, folder, "", -1, -1, -1));
    EXPECT_EQ(error, "File Open Error");

    // Each pair is a bad text and a part of the message it has to cause. The second one asks for
    // an external entity, and the whole document is refused, not just the entity.
    const std::pair<const char*, const char*> bad[] = {
        { "<Skin><a></b></Skin>", "Start-end tags mismatch" },
        { "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x><y>&e;</y></x>", "" },
        { "", "No document element found" },
    };
    for (const auto& [xml, text] : bad) {
        EXPECT_FALSE(manager.LoadText(error, xml, "", -1, -1, -1)) << xml;
        EXPECT_NE(error.find(text), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
        // After a refused load the manager can still be asked and has nothing to give.
        EXPECT_EQ(manager.GetElements("button"), 0);
    }

    const std::filesystem::path file = folder / "skin.xml";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before Load opens the file.
    std::ofstream(file) << "<Skin><button><name>A</name></button></Skin>";
    EXPECT_TRUE(manager.Load(error, file, "", -1, -1, -1));
    EXPECT_EQ(manager.GetElements("button"), 1);
}

} // namespace
