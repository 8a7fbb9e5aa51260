/*
 * Runs the built program as a child process in an offscreen, throwaway environment and probes the
 * lock file it takes in its runtime folder. Constructing the process object spawns the child, Wait
 * polls it for an exit status, and End or the destructor kills it if it is still there. LockTaken
 * uses the same runtime folder but needs no handle on the child, so it sees a lock held by
 * whichever process has it.
 */
#pragma once
// The built Trovix as a process of its own, and its single-instance lock.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trovixprocess {

namespace fs = std::filesystem;

struct Trovix {
    pid_t pid = -1;

    Trovix(const fs::path& home, const fs::path& runtime)
    {
        const std::string program = (fs::path(std::getenv("QARN_BIN_DIR")) / "Trovix").string();
        std::vector<std::string> env = { "QT_QPA_PLATFORM=offscreen", "QARN_HOME=" + home.string(),
            "QARN_DRIVES=C=" + (home / "C").string(), "XDG_RUNTIME_DIR=" + runtime.string(), "LC_ALL=C.UTF-8" };
        // envp holds bare pointers into the strings of env, so env must be complete before this
        // loop and stay unchanged until posix_spawn has returned.
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        // The escaped backslash reaches the child as a real backslash followed by the digit 0, not
        // as a terminating null.
        std::string argument = "20240105\\0";
        char* argv[] = { const_cast<char*>(program.c_str()), argument.data(), nullptr };
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    }
    // The exit status, waiting at most `seconds`; -1 when it still runs.
    int Wait(int seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // The child is reaped now and its number may be given to another process; clearing
                // pid keeps End from killing a stranger.
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void End()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~Trovix() { End(); }
};

// Whether some process holds the instance lock, waiting up to 30 s for it to be taken.
inline bool LockTaken(const fs::path& runtime)
{
    const fs::path lock = runtime / "QarnTrovixMap.lock";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        // Opened without O_CREAT, so a file that is not there yet counts as not taken and the loop
        // tries again.
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            // A non-blocking flock fails with EWOULDBLOCK when another open file holds the lock.
            // If the lock was free, this probe has just taken it itself, and the close below gives
            // it back at once.
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            if (held)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace trovixprocess
