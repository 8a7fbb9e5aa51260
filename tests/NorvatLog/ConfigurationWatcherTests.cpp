// The thread that re-reads a changed log configuration.

#include "NorvatLog/ConfigurationWatcher.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using norvatlog::ConfigurationWatcher;

namespace {

// Counts the reloads; the first `failures` of them throw.
class Reloads {
public:
    explicit Reloads(int failures = 0) : m_failures(failures) {}

    void Reload()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
        if (m_count <= m_failures)
            throw std::runtime_error("unreadable configuration");
    }

    bool WaitAtLeast(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 20s, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_failures;
    int m_count = 0;
};

class ConfigurationWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qarn::test::WriteFile(m_path, "<configuration/>")); }

    // Moves the file's modification time on, as an edit would.
    void Touch()
    {
        m_written += 1s;
        fs::last_write_time(m_path, m_written);
    }

    const fs::path m_path = qarn::test::MakeTempFolder("watcher") / "host.log.config";
    fs::file_time_type m_written = fs::file_time_type::clock::now();
};

TEST_F(ConfigurationWatcherTest, EveryChangeOfTheFileIsReloaded)
{
    Reloads reloads;
    ConfigurationWatcher watcher(m_path.string(), 5ms, [&] { reloads.Reload(); });
    Touch();
    EXPECT_TRUE(reloads.WaitAtLeast(1));
    Touch();
    EXPECT_TRUE(reloads.WaitAtLeast(2));
}

TEST_F(ConfigurationWatcherTest, AReloadThatThrowsDoesNotEndTheWatching)
{
    Reloads reloads(1);
    ConfigurationWatcher watcher(m_path.string(), 5ms, [&] { reloads.Reload(); });
    Touch();
    EXPECT_TRUE(reloads.WaitAtLeast(1));
    Touch();
    EXPECT_TRUE(reloads.WaitAtLeast(2));
}

// A watcher that went on waiting out its period would hold its owner (the
// library unloading) for an hour: the watchdog ends the program instead.
TEST_F(ConfigurationWatcherTest, ItsThreadIsWokenAndJoinedWhenItGoes)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool gone = false;
    std::thread owner([&] {
        {
            ConfigurationWatcher watcher(m_path.string(), 1h, [] {});
        }
        std::lock_guard lock(mutex);
        gone = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, 60s, [&] { return gone; })) {
            std::fprintf(stderr, "watchdog: the watcher did not stop\n");
            std::abort();
        }
    }
    owner.join();
}

} // namespace
