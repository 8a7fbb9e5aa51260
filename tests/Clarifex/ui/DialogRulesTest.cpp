/*
 * Checks the rules behind Clarifex's dialogs as plain functions, without opening a window. Most
 * tests run a table of inputs and expected results through one function and print the input when a
 * row fails. The seek test also supplies its own frame lookup, so its results depend on that
 * lambda as well as on the rule. Several rows sit right at a limit, where a changed comparison
 * would show first.
 */
#include "Clarifex/ui/core/DialogRules.h"

#include <gtest/gtest.h>

#include <map>

using namespace qarn::clarifex;

TEST(ClarifexDialogRules, SkinFileOfEachLocale)
{
    EXPECT_EQ(SkinLanguageOf(1042), (SkinLanguage{"KOR", 0}));
    EXPECT_EQ(SkinLanguageOf(1041), (SkinLanguage{"JPN", 4}));
    EXPECT_EQ(SkinLanguageOf(2058), (SkinLanguage{"MEX", 15}));
    EXPECT_EQ(SkinLanguageOf(1036), (SkinLanguage{"FRA", 9}));
    EXPECT_EQ(SkinLanguageOf(4105), (SkinLanguage{"USA", 1}));
    // The folder is passed with its closing backslash, and the rule adds "Skin\I_", the language's
    // name and ".xml".
    EXPECT_EQ(SkinFilePath("C:\\QarnTech\\Bin\\", SkinLanguageOf(1029)), "C:\\QarnTech\\Bin\\Skin\\I_CZ.xml");
}

TEST(ClarifexDialogRules, CommandAvailability)
{
    struct Case {
        bool browse;
        bool open;
        CommandStates expected; // open, close, save, print, copy, option
    };
    // The four rows are all the combinations. Opening needs browse alone, closing needs both
    // flags, and the other four commands need only an open recording.
    const Case cases[] = {
        {false, false, {false, false, false, false, false, false}},
        {false, true, {false, false, true, true, true, true}},
        {true, false, {true, false, false, false, false, false}},
        {true, true, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvailableCommands(c.browse, c.open), c.expected) << c.browse << c.open;
}

TEST(ClarifexDialogRules, DeinterlaceSizes)
{
    struct Case {
        int width;
        int height;
        bool allowed;
    };
    // Width and height must match as a pair: half heights are refused, and so is 576 by 704, the
    // swapped form of an allowed size.
    const Case cases[] = {
        {640, 480, true},  {704, 576, true},  {704, 480, true},  {720, 576, true},  {720, 480, true},
        {640, 240, false}, {704, 288, false}, {704, 240, false}, {720, 288, false}, {720, 240, false},
        {352, 288, false}, {320, 240, false}, {576, 704, false}, {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeinterlaceAllowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
}

TEST(ClarifexDialogRules, InformationText)
{
    struct Case {
        const char* title;
        const char* expected;
    };
    // A number from 1 to 16 before the first dot is cut off; 0, 17, a letter or nothing before the
    // dot leaves the title whole. Only the first dot counts, so "16.Gate.East" keeps "Gate.East".
    // The channel shown comes from the argument, not from the title.
    const Case cases[] = {
        {"3.Lobby", "01-05-2024 Ch. 1 : Lobby"},
        {"16.Gate.East", "01-05-2024 Ch. 1 : Gate.East"},
        {"17.Yard", "01-05-2024 Ch. 1 : 17.Yard"},
        {"0.Yard", "01-05-2024 Ch. 1 : 0.Yard"},
        {"A.Yard", "01-05-2024 Ch. 1 : A.Yard"},
        {".Yard", "01-05-2024 Ch. 1 : .Yard"},
        {"Lobby", "01-05-2024 Ch. 1 : Lobby"},
        {"", "01-05-2024 Ch. 1 : "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InformationText(2024, 1, 5, 1, c.title), c.expected) << c.title;
    // Arguments run year, month, day, but the text puts the month first.
    EXPECT_EQ(InformationText(2024, 12, 31, 16, "1.Cam"), "12-31-2024 Ch. 16 : Cam");
}

TEST(ClarifexDialogRules, SeekCodes)
{
    // Frames every 200 ms from 1000 to 3000.
    const FrameLookup frames = [](std::uint32_t time, int steps) -> std::optional<std::uint32_t> {
        if (time < 1000)
            return std::nullopt;
        // The time first drops to the frame at or before it, then the steps are added: 1450 with
        // one step gives 1400 + 200 = 1600. A negative step works through unsigned wraparound.
        const std::uint32_t at = std::min<std::uint32_t>(3000, time - (time - 1000) % 200) + 200u * steps;
        return at <= 3000 ? std::optional<std::uint32_t>(at) : std::nullopt;
    };
    struct Case {
        ScrollCode code;
        std::uint32_t position;
        std::uint32_t thumb;
        std::optional<std::uint32_t> expected;
    };
    // Left means the nearest earlier frame: 1450 gives 1400, but 1400, itself a frame, gives 1200.
    // From 2999 the next frame is 3000, past the end of 2999 passed below, so nothing is expected.
    // Only ThumbPosition uses the thumb, where 2150 falls back to 2000; ThumbTrack must not seek.
    const Case cases[] = {
        {ScrollCode::LineLeft, 1400, 0, 1200},        {ScrollCode::PageLeft, 1450, 0, 1400},
        {ScrollCode::LineLeft, 1000, 0, std::nullopt}, {ScrollCode::LineRight, 1400, 0, 1600},
        {ScrollCode::PageRight, 1450, 0, 1600},       {ScrollCode::LineRight, 2999, 0, std::nullopt},
        {ScrollCode::ThumbPosition, 1000, 2150, 2000}, {ScrollCode::ThumbTrack, 1000, 2150, std::nullopt},
        {ScrollCode::EndScroll, 1400, 0, std::nullopt}, {ScrollCode::Left, 1400, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeekTarget(c.code, c.position, 1000, 2999, c.thumb, frames), c.expected)
            << static_cast<int>(c.code) << " at " << c.position;
}

TEST(ClarifexDialogRules, PreviewTimes)
{
    EXPECT_EQ(PreviewTime(0), "00:00:00.000");
    EXPECT_EQ(PreviewTime(9 * 3600000u + 5 * 60000u + 7000u + 40u), "09:05:07.040");
    // The last millisecond of a day, where each field is at its highest.
    EXPECT_EQ(PreviewTime(86399999u), "23:59:59.999");
}

TEST(ClarifexDialogRules, WindowStaysOnTheWorkArea)
{
    const WindowRect work{0, 0, 1280, 1000};
    struct Case {
        WindowRect proposed;
        WindowRect work;
        WindowRect expected;
    };
    // A window is moved and never resized: a bottom of 1100 is 100 too low, so top and bottom both
    // go up by 100. In the last row the window is as large as the work area and can only sit at
    // its corner.
    const Case cases[] = {
        {{100, 100, 900, 700}, work, {100, 100, 900, 700}},
        {{100, 500, 900, 1100}, work, {100, 400, 900, 1000}},
        {{-50, -20, 750, 580}, work, {0, 0, 800, 600}},
        {{600, 10, 1400, 610}, work, {480, 10, 1280, 610}},
        {{30, 40, 830, 640}, {0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnWorkArea(c.proposed, c.work), c.expected) << c.proposed.left << "," << c.proposed.top;
}
