// Two real Trovix processes of one user: the second ends at once and
// silently while the first runs; after the first has ended, a new one starts.

#include "TestEnvironment.h"
#include "TrovixProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using trovixprocess::LockTaken;
using trovixprocess::Trovix;

TEST(TrovixStart, SecondCopyEndsAtOnceAndALaterStartRuns)
{
    const fs::path home = qarn::test::MakeTempFolder("trovix-home");
    const fs::path runtime = qarn::test::MakeTempFolder("trovix-run");
    fs::create_directories(home / "C");
    fs::permissions(runtime, fs::perms::owner_all);

    // The first copy finds no day and waits on its message box.
    Trovix first(home, runtime);
    ASSERT_TRUE(LockTaken(runtime));
    Trovix second(home, runtime);
    EXPECT_EQ(second.Wait(20), 0);
    EXPECT_EQ(first.Wait(0), -1) << "the first copy still runs";

    first.End();
    Trovix third(home, runtime);
    EXPECT_TRUE(LockTaken(runtime));
    EXPECT_EQ(third.Wait(0), -1);
}

} // namespace
