// Reading Clarifex's skin files: the cases of the skin records that the
// viewer's model tests leave out.
#include "Viewer/skin/model/SkinManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works for any list of records that have a name, and keeps their order, so a comparison also
// checks the order of reading.
std::vector<std::string> Names(const auto& records)
{
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.name);
    return names;
}

using Strings = std::vector<std::string>;

TEST(ClarifexSkinRecords, CasesOfTheFile)
{
    struct Case {
        const char* name;
        const char* xml;
        const char* dialog;
        int channelLimit;
        // Runs after a successful load. An ASSERT inside it leaves only the lambda, so the loop
        // still goes on to the next case.
        std::function<void(CSkinManager&)> check;
    };
    const Case cases[] = {
        { "a button of only a name takes every default",
            "<Skin><button><name>Only</name></button></Skin>", "", -1,
            [](CSkinManager& m) {
                // The count is asserted first, since reading element 0 of an empty list would be
                // undefined.
                ASSERT_EQ(m.GetElements("button"), 1);
                const SkinButtonRecord& b = m.Records().buttons[0];
                EXPECT_EQ(b.imageCount, 1);
                // The group defaults to -1 while the sub function defaults to 0, so the two
                // defaults must not be merged.
                EXPECT_EQ(b.radioGroup, -1);
                EXPECT_EQ(b.subFunction, 0);
                EXPECT_EQ(b.hasMask, 0);
                EXPECT_TRUE(b.sourceRect.IsEmpty());
                EXPECT_EQ(b.file, "");
            } },
        { "the first of two names counts",
            "<Skin><button><name>First</name><file>a.bmp</file><name>Second</name></button></Skin>", "", -1,
            [](CSkinManager& m) {
                ASSERT_EQ(m.GetElements("button"), 1);
                // The second name neither replaces the first nor starts another button: the count
                // stays at one.
                EXPECT_EQ(m.Records().buttons[0].name, "First");
            } },
        { "a slider's source cut counts one picture",
            "<Skin><slider><name>S</name><source_rect>0,0,-20,-20</source_rect></slider></Skin>", "", -1,
            [](CSkinManager& m) {
                ASSERT_EQ(m.GetElements("slider"), 1);
                // The negative sizes in the text, -20 and -20, come out as a plain 20 by 20 cut.
                EXPECT_EQ(m.Records().sliders[0].sourceRect, (SkinRect { 0, 0, 20, 20 }));
            } },
        { "a record inside a record of its kind is not read",
            "<Skin><image><name>Outer</name><image><name>Inner</name></image></image></Skin>", "", -1,
            [](CSkinManager& m) {
                ASSERT_EQ(m.GetElements("image"), 1);
                // The inner image is dropped whole: it adds no record of its own, and its name
                // does not replace "Outer".
                EXPECT_EQ(Names(m.Records().images), Strings { "Outer" });
            } },
        { "no limits: every limit attribute is passed",
            R"(<Skin><p limitchannel="4" limitsensor="2" limitrelay="9"><image><name>In</name></image></p></Skin>)",
            "", -1,
            [](CSkinManager& m) {
                // The three attributes ask for 4, 2 and 9, but the load passes -1 for each limit,
                // so none of them may hold the image back.
                ASSERT_EQ(m.GetElements("image"), 1);
                EXPECT_EQ(Names(m.Records().images), Strings { "In" });
            } },
        { "a dialog's records under its own name only",
            R"(<Skin><image><name>Shared</name></image>
               <d type="Dialog" name="About"><image><name>AboutOnly</name></image></d></Skin>)",
            "Save", -1,
            [](CSkinManager& m) {
                // The load asks for the dialog "Save". The image outside any dialog is still read,
                // while the one under "About" is left out.
                ASSERT_EQ(m.GetElements("image"), 1);
                EXPECT_EQ(Names(m.Records().images), Strings { "Shared" });
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager for each case keeps the records of one text out of the next count.
        CSkinManager manager;
        std::string error;
        // Unlike a failed check, a failed load ends the whole test here, with the manager's error
        // text in the report.
        ASSERT_TRUE(manager.LoadText(error, c.xml, c.dialog, c.channelLimit, -1, -1)) << error;
        c.check(manager);
    }
}

} // namespace
