/*
 * Checks that one lock object at a time is first for a folder, and that the user behind a local
 * socket can be read.
 */
#include "Viewer/shell/core/InstanceLock.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

TEST(InstanceLock, OneHolderPerFolder)
{
    const fs::path folder = test::MakeTempFolder("lock");
    {
        InstanceLock first(folder);
        EXPECT_EQ(first.Role(), InstanceRole::First);
        InstanceLock second(folder);
        EXPECT_EQ(second.Role(), InstanceRole::Second);
    }
    // Both locks above ended with their block, so the folder is free again and a new lock is
    // first.
    EXPECT_EQ(InstanceLock(folder).Role(), InstanceRole::First);
    EXPECT_EQ(InstanceLock(folder / "missing").Role(), InstanceRole::Failed);
}

TEST(InstanceLock, PeerUserOfALocalSocket)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(PeerUserId(pair[0]), static_cast<long>(::getuid()));
    ::close(pair[0]);
    ::close(pair[1]);
    // An invalid descriptor gives -1, which no real user id here equals.
    EXPECT_EQ(PeerUserId(-1), -1);
}

} // namespace
} // namespace qarn::shell
