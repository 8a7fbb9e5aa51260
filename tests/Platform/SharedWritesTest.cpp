// A writer killed with SIGKILL in the middle of a write leaves the previous
// file whole; two processes writing different values of one file both keep
// theirs. Children are forked; the parent bounds every wait.

#include "Platform/AtomicFile.h"
#include "Platform/KeyStore.h"
#include "Platform/Profile.h"

#include "TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qarn::platform;
using qarn::test::MakeTempFolder;

namespace {

constexpr size_t kPayload = 256 * 1024; // big enough that a write takes a while

std::string Payload(int round)
{
    return std::string(kPayload, static_cast<char>('a' + round % 26));
}

// The value a killed writer's round leaves: "<round>|<its payload>".
std::string RoundValue(int round)
{
    return std::to_string(round) + "|" + Payload(round);
}

// Checks that a value read back is one round's whole value; returns its
// round, or -1 when the value is missing.
int CheckRoundValue(const std::optional<std::string>& value)
{
    if (!value) {
        ADD_FAILURE() << "value missing";
        return -1;
    }
    const size_t bar = value->find('|');
    const int round = std::stoi(value->substr(0, bar));
    EXPECT_EQ(value->substr(bar + 1), Payload(round));
    return round;
}

// Forks a child that runs `body`; the child never returns into the test.
pid_t Spawn(const std::function<void()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}

// Waits for a child with a watchdog; kills it when it overstays.
int Reap(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "child " << pid << " did not finish in time";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

// Runs a writer that reports each finished write on a pipe, lets it finish a
// few writes (timing the last), kills it at a random moment of the next one,
// and checks the file with `check` (which returns the round it found).
void KillMidWrite(
    const fs::path& folder, const std::function<void(int round)>& write, const std::function<int()>& check)
{
    const auto hasTemporaryFile = [&] {
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().find(".qarntmp.") != std::string::npos) {
                return 1;
            }
        }
        return 0;
    };
    std::mt19937 rng(12345);
    int lastSeen = -1;
    int midWrite = 0;
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int base = attempt * 1000;
        const pid_t pid = Spawn([&] {
            close(fds[0]);
            for (int round = base;; ++round) {
                write(round);
                const char done = 1;
                if (::write(fds[1], &done, 1) != 1) {
                    _exit(1);
                }
            }
        });
        ASSERT_GT(pid, 0);
        close(fds[1]);
        const int wanted = 2 + attempt % 3;
        auto last = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration interval {};
        for (int i = 0; i < wanted; ++i) {
            pollfd p { fds[0], POLLIN, 0 };
            ASSERT_EQ(poll(&p, 1, 30000), 1) << "writer made no progress";
            char c;
            ASSERT_EQ(read(fds[0], &c, 1), 1);
            const auto now = std::chrono::steady_clock::now();
            interval = now - last;
            last = now;
        }
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(interval).count();
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % static_cast<unsigned>(us + 1)));
        kill(pid, SIGKILL);
        const int status = Reap(pid);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        midWrite += hasTemporaryFile();

        const int found = check();
        ASSERT_GE(found, base) << "the file holds no complete write of this writer";
        EXPECT_GT(found, lastSeen);
        lastSeen = found;
    }
    // Kills that caught a write under way (a temporary file left); timing
    // decides, so it is reported, not asserted.
    testing::Test::RecordProperty("KilledMidWrite", midWrite);
    std::printf("%d of %d kills caught a write under way\n", midWrite, kAttempts);
}

TEST(SharedWrites, KeyStoreWriterKilledMidWriteLeavesTheFileWhole)
{
    const fs::path file = MakeTempFolder("killed-keystore") / "user.reg";
    KeyStore store(Hive::CurrentUser, file);
    ASSERT_TRUE(store.SetString("Software\\Keep", "Sentinel", "still here"));
    KillMidWrite(
        file.parent_path(),
        [&](int round) {
            KeyStore writer(Hive::CurrentUser, file);
            // One write carries both values: a torn file would split them.
            if (!writer.SetString("Software\\Test", "Both", RoundValue(round))) {
                _exit(2);
            }
        },
        [&]() {
            KeyStore reader(Hive::CurrentUser, file);
            EXPECT_EQ(reader.GetString("Software\\Keep", "Sentinel"), "still here");
            return CheckRoundValue(reader.GetString("Software\\Test", "Both"));
        });
    // The next writer clears what the killed ones left behind.
    ASSERT_TRUE(store.SetString("Software\\Keep", "After", "1"));
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(e.path().filename().string().find(".qarntmp."), std::string::npos) << e.path();
    }
}

TEST(SharedWrites, ProfileWriterKilledMidWriteLeavesTheFileWhole)
{
    const fs::path file = MakeTempFolder("killed-profile") / "QarnUser.ini";
    ASSERT_TRUE(WritePrivateProfileString("Keep", "Sentinel", "still here", file));
    KillMidWrite(
        file.parent_path(),
        [&](int round) {
            if (!WritePrivateProfileString("Test", "Both", RoundValue(round).c_str(), file)) {
                _exit(2);
            }
        },
        [&]() {
            EXPECT_EQ(profile::Read(file, "Keep", "Sentinel"), "still here");
            return CheckRoundValue(profile::Read(file, "Test", "Both"));
        });
}

// Two processes, each writing its own keys of one file many times.
void TwoWriters(
    const std::function<void(char who, int i)>& write, const std::function<void(char who, int i)>& check, int count)
{
    const pid_t a = Spawn([&] {
        for (int i = 0; i < count; ++i) {
            write('A', i);
        }
    });
    const pid_t b = Spawn([&] {
        for (int i = 0; i < count; ++i) {
            write('B', i);
        }
    });
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int sa = Reap(a);
    const int sb = Reap(b);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
    for (int i = 0; i < count; ++i) {
        check('A', i);
        check('B', i);
    }
}

TEST(SharedWrites, TwoKeyStoreWritersBothKeepTheirValues)
{
    const fs::path file = MakeTempFolder("shared-keystore") / "user.reg";
    TwoWriters(
        [&](char who, int i) {
            KeyStore store(Hive::CurrentUser, file);
            if (!store.SetDword(
                    std::string("Software\\Writer") + who, "v" + std::to_string(i), static_cast<uint32_t>(i))) {
                _exit(2);
            }
        },
        [&](char who, int i) {
            KeyStore store(Hive::CurrentUser, file);
            EXPECT_EQ(store.GetDword(std::string("Software\\Writer") + who, "v" + std::to_string(i)),
                static_cast<uint32_t>(i))
                << who << i;
        },
        150);
}

TEST(SharedWrites, TwoProfileWritersBothKeepTheirValues)
{
    const fs::path file = MakeTempFolder("shared-profile") / "viewer.ini";
    TwoWriters(
        [&](char who, int i) {
            const std::string key = std::string(1, who) + std::to_string(i);
            if (!WritePrivateProfileString("Shared", key.c_str(), std::to_string(i).c_str(), file)) {
                _exit(2);
            }
        },
        [&](char who, int i) {
            EXPECT_EQ(profile::Read(file, "Shared", std::string(1, who) + std::to_string(i)), std::to_string(i))
                << who << i;
        },
        150);
}

TEST(AtomicFile, KeepsPermissionsAndRemovesFiles)
{
    const fs::path folder = MakeTempFolder("atomic");
    const fs::path file = folder / "data.bin";
    ASSERT_TRUE(WriteFileAtomically(file, "one"));
    fs::permissions(file, fs::perms(0640));
    ASSERT_TRUE(WriteFileAtomically(file, std::string("two\0three", 9)));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(ReadWholeFile(file), std::string("two\0three", 9));
    EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "x", "y"));

    ASSERT_TRUE(qarn::test::WriteFile(folder / ".data.bin.qarntmp.stale123", "junk"));
    EXPECT_TRUE(UpdateFile(file, [](const std::optional<std::string>& current) {
        EXPECT_TRUE(current);
        return FileEdit::Remove();
    }));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder / ".data.bin.qarntmp.stale123"));
    EXPECT_FALSE(UpdateFile(file, [](const std::optional<std::string>&) { return FileEdit::Fail(); }));
    EXPECT_TRUE(IsAtomicFileHelper(".data.bin.qarnlock"));
    EXPECT_TRUE(IsAtomicFileHelper(".data.bin.qarntmp.AbC123xy"));
    EXPECT_FALSE(IsAtomicFileHelper("data.bin"));
}

} // namespace
