// The point-of-sale window of a channel in the running program.

#include "ProgramSteps.h"
#include "ViewerProgram.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qarn::test {
namespace {

// An archive copy (no day index files) gives the first camera's till its own
// channel, the fifth; shown alone, its window lists the receipts and selects
// the one of the searched moment, and Play moves the selection on.
TEST(ProgramPos, ThePointOfSaleChannelListsItsReceipts)
{
    ViewerProgram viewer("pos");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchiveCopy(4));
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", "09:01:00", "05"}));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
    ASSERT_TRUE(viewer.WaitFor("find posList5", "1")) << viewer.StandardError();
    const QStringList lines = QString::fromStdString(viewer.Ask("text posList5")).split('\t');
    ASSERT_GE(lines.size(), 10) << lines.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("-> [09:") && line.contains("RECEIPT ") && line.contains("TOTAL "))
            << line.toStdString();
    EXPECT_EQ(viewer.Ask("probe screenMode"), "1") << "the channel alone";

    // The selected receipt is the first at or after 09:01:00.
    std::string current;
    ASSERT_TRUE(viewer.WaitUntil([&] { return !(current = viewer.Ask("current posList5")).empty(); }));
    const qsizetype at = lines.indexOf(QString::fromStdString(current));
    ASSERT_GE(at, 0) << current;
    EXPECT_GE(lines[at].mid(4, 8), "09:01:00") << current;
    if (at > 0) {
        EXPECT_LT(lines[at - 1].mid(4, 8), "09:01:00") << lines[at - 1].toStdString();
    }
    EXPECT_FALSE(viewer.Grab("point_of_sale_window").empty());

    ASSERT_EQ(viewer.Ask("click 1111"), "ok"); // Play
    EXPECT_TRUE(viewer.WaitUntil([&] { return viewer.Ask("current posList5") != current; }))
        << "still at " << current;
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

} // namespace
} // namespace qarn::test
