/*
 * Starts a child program with posix_spawn, waits for it under a time limit and hands back its exit
 * code and written output. The constructor keeps a pid only when the spawn worked, and the later
 * steps depend on it: WaitForExit sets it back to -1 once the child is reaped, so the destructor
 * kills and reaps only a child still owed a wait. RunToEnd joins these steps for programs that end
 * by themselves.
 */
#include "HostProcess.h"

#include "TestEnvironment.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qarn::test {
namespace {

// Waits until the process ends or `limit` passes, without reaping it.
void WaitForEnd(pid_t pid, std::chrono::milliseconds limit)
{
    // A pidfd turns readable when its process ends, so poll can wait with a time limit, which
    // waitpid cannot.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return;
    pollfd ended{pidfd, POLLIN, 0};
    while (poll(&ended, 1, static_cast<int>(limit.count())) < 0 && errno == EINTR) {
    }
    close(pidfd);
}

} // namespace

HostProcess::HostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& outputFile, const std::filesystem::path& errorFile)
{
    std::vector<std::string> strings { program.string() };
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

HostProcess::~HostProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::optional<int> HostProcess::WaitForExit(std::chrono::milliseconds limit)
{
    if (m_pid <= 0)
        return std::nullopt;
    WaitForEnd(m_pid, limit);
    int status = 0;
    // WNOHANG returns 0 while the child still runs; m_pid then stays set for a later call or the
    // destructor.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return std::nullopt;
    m_pid = -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return std::nullopt;
}

std::optional<HostOutput> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::filesystem::path& folder)
{
    const auto outputFile = folder / "stdout.txt";
    const auto errorFile = folder / "stderr.txt";
    HostProcess process(program, arguments, outputFile, errorFile);
    // An empty result also differs from 0, so a timeout or a death by signal takes this path too.
    if (!process.Started() || process.WaitForExit(std::chrono::minutes(1)) != 0)
        return std::nullopt;
    return HostOutput { ReadFile(outputFile), ReadFile(errorFile) };
}

} // namespace qarn::test
