/*
 * Table tests for the text forms in which start parameters travel: arguments joined into one line,
 * a 22-character start time packed into two integers, flags read from the arguments, and the
 * hand-off line with its reply. The start-time tests pass the parser's result to the packer. The
 * hand-off tests parse fixed lines first, then format messages and parse them back.
 */
#include "Viewer/shell/core/HandOffLine.h"
#include "Viewer/shell/core/StartLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace qarn::shell {
namespace {

TEST(StartLine, ArgumentsJoinedBySingleBlanks)
{
    const std::vector<const char*> none;
    const std::vector<const char*> three{"2009-05-06", "13:45:30", "03"};
    EXPECT_EQ(JoinStartArguments(none), "");
    EXPECT_EQ(JoinStartArguments(three), "2009-05-06 13:45:30 03");
    // An empty argument keeps its separating blank. The joined line then starts with a blank,
    // which the start-time table below refuses because of its length.
    EXPECT_EQ(JoinStartArguments(std::vector<const char*>{"", "1"}), " 1");
}

TEST(StartLine, StartTimePackedForTheHandOff)
{
    const auto start = ParseStartTime("2009-05-06 13:45:30 03");
    ASSERT_TRUE(start);
    // The line counts channels from 1 and the parsed start from 0, so "03" becomes channel 2.
    EXPECT_EQ(start->channel, 2);
    const PackedStart packed = PackStartTime(*start);
    // Decimal packing: 2009 * 10000 + 5 * 100 + 6 = 20090506 for the date, and 13 * 1000000 + 45 *
    // 10000 + 30 * 100 + 2 = 13453002 for the time and channel.
    EXPECT_EQ(packed.wParam, 20090506);
    EXPECT_EQ(packed.lParam, 13453002);
}

TEST(StartLine, StartTimeTable)
{
    struct Case {
        const char* line;
        bool valid;
        int32_t wParam;
        int32_t lParam;
    };
    // The first row packs to an lParam of 0 and is still valid, so validity must come from the
    // optional and not from the numbers. The zeros in the refused rows are never compared.
    const Case cases[] = {
        {"2024-02-29 00:00:00 01", true, 20240229, 0},
        {"2024-12-31 23:59:59 32", true, 20241231, 23595931},
        {"2024/01/05T09.00.00#16", true, 20240105, 9000015}, // separators are not examined
        // Other lengths.
        {"", false, 0, 0},
        {"2009-05-06 13:45:30 3", false, 0, 0},
        {"2009-05-06 13:45:30 003", false, 0, 0},
        {" 2009-05-06 13:45:30 03", false, 0, 0},
        // Fields out of range.
        {"2009-05-06 13:45:30 00", false, 0, 0},
        {"2009-05-06 13:45:30 33", false, 0, 0},
        {"2009-13-06 13:45:30 03", false, 0, 0},
        {"2009-00-06 13:45:30 03", false, 0, 0},
        {"2023-02-29 13:45:30 03", false, 0, 0},
        {"2009-04-31 13:45:30 03", false, 0, 0},
        {"2009-05-00 13:45:30 03", false, 0, 0},
        {"2009-05-06 24:00:00 03", false, 0, 0},
        {"2009-05-06 13:60:30 03", false, 0, 0},
        {"2009-05-06 13:45:60 03", false, 0, 0},
        {"0000-05-06 13:45:30 03", false, 0, 0},
        // Fields that are not decimal digits.
        {"20a9-05-06 13:45:30 03", false, 0, 0},
        {"2009-05-06 13:45:30 -3", false, 0, 0},
        {"2009-05-06 13:45:30  3", false, 0, 0},
        {"2009-+5-06 13:45:30 03", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto start = ParseStartTime(c.line);
        ASSERT_EQ(start.has_value(), c.valid);
        if (start) {
            EXPECT_EQ(PackStartTime(*start).wParam, c.wParam);
            EXPECT_EQ(PackStartTime(*start).lParam, c.lParam);
        }
    }
}

TEST(StartLine, FlagsFollowTheLastParameter)
{
    struct Case {
        std::vector<const char*> arguments;
        int formatEnabled;
        int startParam2;
    };
    // The first character after a leading '/' or '-' decides, so "12" acts like "1" and "21" like
    // "2". In the start-time rows "2009-05-06" sets the second flag, "13:45:30" swaps it for the
    // first, and "03" clears that again.
    const Case cases[] = {
        {{}, 0, 0},
        {{"1"}, 1, 0},
        {{"/1"}, 1, 0},
        {{"-2"}, 0, 1},
        {{"2", "x"}, 0, 1},   // another character keeps the second flag
        {{"1", "x"}, 0, 0},
        {{"1", "0"}, 0, 0},
        {{"2", "1"}, 1, 0},
        {{"1", ""}, 1, 0},    // an empty parameter changes nothing
        // The pieces of a start-time line are parameters too.
        {{"2009-05-06", "13:45:30", "03"}, 0, 0},
        {{"2009-05-06", "13:45:30", "12"}, 1, 0},
        {{"2009-05-06", "13:45:30", "21"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(JoinStartArguments(c.arguments));
        const StartFlags flags = ParseStartFlags(c.arguments);
        EXPECT_EQ(flags.formatEnabled, c.formatEnabled);
        EXPECT_EQ(flags.startParam2, c.startParam2);
    }
}

TEST(HandOffLine, ParseTable)
{
    struct Case {
        std::string line;
        std::optional<HandOffMessage> message;
    };
    // The first field is the fixed name, giving no number, or an unsigned 32-bit number in decimal
    // or 0x form. Two signed 32-bit numbers follow, with exactly one blank between fields. The
    // limits are tried from both sides: 2147483647 passes and 2147483648 fails; 8 + 248 = 256
    // bytes pass and 8 + 250 = 258 fail.
    const Case cases[] = {
        {"POSCommandQarnViewer_v3.0 20090506 13453002", HandOffMessage{std::nullopt, 20090506, 13453002}},
        {"22024 1 0", HandOffMessage{22024u, 1, 0}},
        {"0x5610 6 0", HandOffMessage{0x5610u, 6, 0}},
        {"0X560e 0 -1", HandOffMessage{0x560eu, 0, -1}},
        {"22024 2147483647 -2147483648", HandOffMessage{22024u, INT32_MAX, INT32_MIN}},
        {"", std::nullopt},
        {"POSCommandQarnViewer_v3.0 20090506", std::nullopt},
        {"POSCommandQarnViewer_v3.0 20090506 13453002 1", std::nullopt},
        {"POSCommandQarnViewer_v3.0  20090506 13453002", std::nullopt},
        {"POSCommandQarnViewer_v3.0 20090506 13453002 ", std::nullopt},
        {"POSCommandQarnViewer_v3.1 20090506 13453002", std::nullopt},
        {"poscommandqarnviewer_v3.0 20090506 13453002", std::nullopt},
        {"POSCommandQarnViewer_v3.0 +1 2", std::nullopt},
        {"POSCommandQarnViewer_v3.0 2147483648 0", std::nullopt},
        {"POSCommandQarnViewer_v3.0 1 2\r", std::nullopt},
        {"-5 1 2", std::nullopt},
        {"0x 1 2", std::nullopt},
        {"0x-5 1 2", std::nullopt},
        {"4294967296 1 2", std::nullopt},
        {"22024 1 0" + std::string(300, ' '), std::nullopt},
        {"22024 1 " + std::string(250, '0'), std::nullopt}, // over 256 bytes
        {"22024 1 " + std::string(248, '0'), HandOffMessage{22024u, 1, 0}}, // exactly 256
    };
    for (const Case& c : cases) {
        // Some rows are over 250 characters long, so the trace shows only their start.
        SCOPED_TRACE(c.line.substr(0, 60));
        EXPECT_EQ(ParseHandOffLine(c.line), c.message);
    }
}

TEST(HandOffLine, FormattedLinesReadBack)
{
    for (const HandOffMessage& message : {HandOffMessage{std::nullopt, 20090506, 13453002},
                                          HandOffMessage{0x5608u, 0, 0}, HandOffMessage{0x5610u, -3, INT32_MIN}}) {
        std::string line = FormatHandOffLine(message);
        ASSERT_TRUE(line.ends_with('\n'));
        // The newline only ends the line in transit; the parser gets the text without it.
        line.pop_back();
        EXPECT_EQ(ParseHandOffLine(line), message);
    }
    // A reply may be negative and may come without a newline. Text or an empty reply gives no
    // value, which keeps it apart from a real answer such as 0 or -1.
    EXPECT_EQ(ParseHandOffReply(FormatHandOffReply(-1)), -1);
    EXPECT_EQ(ParseHandOffReply("1"), 1);
    EXPECT_EQ(ParseHandOffReply("x\n"), std::nullopt);
    EXPECT_EQ(ParseHandOffReply(""), std::nullopt);
}

} // namespace
} // namespace qarn::shell
