/*
 * Checks how the one-string command line that starts Trovix is split into a recording path or a
 * day and channel, plus the program's folder, and which skin file a locale gets. JoinCommandLine
 * builds that string from the program and its arguments, and ParseStartCommandLine takes it apart
 * again, so the two are also tested in sequence. The cases are tables of literal input and
 * expected fields.
 */
#include "Trovix/app/StartCommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

using qarn::trovix::JoinCommandLine;
using qarn::trovix::ParseStartCommandLine;
using qarn::trovix::SkinFileForLcid;

// The program's extension divides the line. Before it, the folder is cut at the last backslash and
// keeps an opening quote; after it, the text up to the backslash is the day and the number behind
// it the channel. Reading the number skips blanks and stops at the first other character, so "
// -2x" gives -2.
TEST(StartCommandLine, Forms)
{
    struct Case {
        const char* line;
        const char* path;
        const char* day;
        int channel;
        const char* folder;
        // False in the two cases that name a recording, true in all others, even when nothing
        // could be parsed.
        bool handed;
    };
    const Case cases[] = {
        { R"(C:\x\Trovix.exe 20240105\4)", "", "20240105", 4, R"(C:\x)", true },
        { R"("C:\x\Trovix.exe" 20240105\4)", "", "20240105", 4, R"("C:\x)", true },
        { R"(C:\x\Trovix.exe     20240105\12)", "", "20240105", 12, R"(C:\x)", true },
        { R"(C:\x\Trovix.exe D:\rec\12000001.qsf)", R"(D:\rec\12000001.qsf)", "", 0, R"(C:\x)", false },
        { R"(C:\x\Trovix.exe D:\REC\12000001.QSF)", R"(D:\REC\12000001.QSF)", "", 0, R"(C:\x)", false },
        { R"(C:\x\Trovix.exe .qsf\3)", "", ".qsf", 3, R"(C:\x)", true }, // the extension first: the date form
        { R"(C:\x\Trovix.exe 20240105)", "", "", 20240105, R"(C:\x)", true }, // no backslash: all is the channel
        { R"(C:\x\Trovix.exe)", "", "", 0, R"(C:\x)", true },
        { R"(C:\x\Trovix.exe )", "", "", 0, R"(C:\x)", true },
        { R"(C:\x\Trovix.exe 20240105\  -2x)", "", "20240105", -2, R"(C:\x)", true },
        { R"(C:\x\Trovix.exe 20240105\)", "", "20240105", 0, R"(C:\x)", true },
        { R"(C:\X\TROVIX.EXE 20240105\1)", "", "20240105", 1, R"(C:\X)", true },
        { R"(C:\x\Trovix.Exe 20240105\1)", "", "", 0, "", true }, // a mixed-case extension is not found
    };
    for (const Case& c : cases) {
        const auto request = ParseStartCommandLine(c.line);
        EXPECT_EQ(request.recordingPath, c.path) << c.line;
        EXPECT_EQ(request.day, c.day) << c.line;
        EXPECT_EQ(request.channel, c.channel) << c.line;
        EXPECT_EQ(request.startFolder, c.folder) << c.line;
        EXPECT_EQ(request.handStartFolder, c.handed) << c.line;
    }
}

TEST(StartCommandLine, ArgumentsJoinedByOneBlank)
{
    // The viewer passes "YYYYMMDD\N" as one argument; a shell may split a path with blanks.
    EXPECT_EQ(JoinCommandLine(R"(C:\QarnTech\Bin\Trovix.exe)", { R"(20240105\0)" }),
        R"(C:\QarnTech\Bin\Trovix.exe 20240105\0)");
    // The blank put between the arguments restores the one the shell split at, so the path comes
    // back whole.
    const auto request
        = ParseStartCommandLine(JoinCommandLine(R"(C:\QarnTech\Bin\Trovix.exe)", { "D:\\my", "rec\\a.qsf" }));
    EXPECT_EQ(request.recordingPath, "D:\\my rec\\a.qsf");
    EXPECT_EQ(ParseStartCommandLine(JoinCommandLine(R"(C:\QarnTech\Bin\Trovix.exe)", {})).channel, 0);
}

TEST(StartCommandLine, SkinFileByLocale)
{
    // The whole identifier is matched, not its language part: 3082 and 1034 are both Spanish, yet
    // 1034 falls back to S_USA.xml.
    const std::pair<std::uint32_t, const char*> cases[] = { { 1028, "S_CHN.xml" }, { 1031, "S_GER.xml" },
        { 1033, "S_USA.xml" }, { 1041, "S_JAP.xml" }, { 1042, "S_KOR.xml" }, { 2052, "S_CHS.xml" },
        { 2058, "S_MEX.xml" }, { 3082, "S_SPN.xml" },
        // Locales of their own language without a file of their own.
        { 1034, "S_USA.xml" }, { 2057, "S_USA.xml" }, { 1044, "S_USA.xml" }, { 0, "S_USA.xml" } };
    for (const auto& [lcid, file] : cases)
        EXPECT_EQ(SkinFileForLcid(lcid), file) << lcid;
}

} // namespace
