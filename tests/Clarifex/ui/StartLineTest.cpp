/*
 * Pins down how the program's arguments become one line, how that line becomes a start request,
 * and what follows a failed open at the start. Each test calls its function directly with literal
 * values.
 */
#include "Clarifex/ui/core/StartLine.h"

#include <gtest/gtest.h>

using namespace qarn::clarifex;

TEST(ClarifexStartLine, TailsAndWhatTheyAskFor)
{
    struct Case {
        const char* tail;
        StartRequest expected;
    };
    // A leading s or S after blanks sets the flag and wins over a .qsf ending, whose case does not
    // matter. The name is kept as typed, quotes and blanks included, and needs more than blanks
    // before its ending.
    const Case cases[] = {
        {R"(C:\Rec\My Files\09000000.qsf)", {R"(C:\Rec\My Files\09000000.qsf)", false}},
        {R"("C:\Rec\09000000.qsf")", {R"("C:\Rec\09000000.qsf")", false}},
        {R"(  C:\Rec\a.QSF)", {R"(  C:\Rec\a.QSF)", false}},
        {"s", {"", true}},
        {"Start", {"", true}},
        {"  sample", {"", true}},
        {R"(S C:\Rec\09000000.qsf)", {"", true}},
        {".qsf", {"", false}},
        {"  .qsf", {"", false}},
        {".qsf.QSF", {".qsf.QSF", false}},
        {"", {"", false}},
        {R"(C:\Rec\picture.bmp)", {"", false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadStartTail(c.tail), c.expected) << "tail '" << c.tail << "'";
}

TEST(ClarifexStartLine, ArgumentsJoinWithOneBlank)
{
    const char* argv[] = {"Clarifex", R"(C:\Rec\My)", R"(Files\a.qsf)"};
    // The program's own name at index 0 is skipped.
    EXPECT_EQ(JoinArguments(3, argv), R"(C:\Rec\My Files\a.qsf)");
    EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(ClarifexStartLine, ThreePasswordAttemptsAtStart)
{
    struct Case {
        int wrong;
        bool cancelled;
        StartRetry expected;
    };
    // Cancelling ends the program whatever the count.
    const Case cases[] = {
        {1, false, StartRetry::Again},      {2, false, StartRetry::Again},     {3, false, StartRetry::EndProgram},
        {1, true, StartRetry::EndProgram},  {0, true, StartRetry::EndProgram}, {0, false, StartRetry::GiveUp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterFailedStartOpen(c.wrong, c.cancelled), c.expected) << c.wrong << " " << c.cancelled;
}
