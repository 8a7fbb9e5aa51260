// The device watcher posts an arrival when a mount appears and a removal
// when one goes, and stops at once when it goes.

#include "Platform/DeviceWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qarn::platform {
namespace {

struct FakeMounts {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> mounts{"/dev/sda1 /", "server:/share /mnt/share"};
    std::vector<uint32_t> events;

    std::vector<std::string> Read()
    {
        std::lock_guard lock(mutex);
        return mounts;
    }
    void Post(uint32_t event)
    {
        std::lock_guard lock(mutex);
        events.push_back(event);
        changed.notify_all();
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return events.size() >= count; });
    }
};

TEST(DeviceWatcher, ArrivalsAndRemovalsOfMounts)
{
    FakeMounts fake;
    DeviceWatcher watcher([&](uint32_t e) { fake.Post(e); }, [&] { return fake.Read(); }, 10);

    {
        std::lock_guard lock(fake.mutex);
        fake.mounts.push_back("/dev/sr0 /media/disc");
    }
    ASSERT_TRUE(fake.WaitFor(1));
    {
        std::lock_guard lock(fake.mutex);
        EXPECT_EQ(fake.events, std::vector<uint32_t>{DBT_DEVICEARRIVAL});
        fake.mounts.erase(fake.mounts.begin() + 1); // the network share goes
    }
    ASSERT_TRUE(fake.WaitFor(2));
    {
        std::lock_guard lock(fake.mutex);
        EXPECT_EQ(fake.events.back(), DBT_DEVICEREMOVECOMPLETE);
        // One stick taken out and another put in between two looks.
        fake.mounts.back() = "/dev/sdb1 /media/stick";
    }
    ASSERT_TRUE(fake.WaitFor(4));
    std::lock_guard lock(fake.mutex);
    EXPECT_EQ(fake.events, (std::vector<uint32_t>{DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE,
                                                  DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEARRIVAL}));
}

TEST(DeviceWatcher, StopsWithoutWaitingForTheNextLook)
{
    const auto before = std::chrono::steady_clock::now();
    {
        // The real mount table, looked at once a minute: going must not wait for it.
        DeviceWatcher watcher([](uint32_t) {}, {}, 60000);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}

} // namespace
} // namespace qarn::platform
