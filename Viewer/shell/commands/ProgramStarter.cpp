/*
 * Spawns child processes with this process's environment and polls them without blocking.
 */
#include "Viewer/shell/commands/ProgramStarter.h"

#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace qarn::commands {

std::optional<int64_t> ChildProgramStarter::Start(const std::filesystem::path& program,
    const std::vector<std::string>& arguments)
{
    std::string path = program.string();
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    // The array holds pointers into path and texts, so both must stay alive and unchanged until
    // the spawn returns.
    argv.reserve(texts.size() + 2);
    argv.push_back(path.data());
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (path.empty() || ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    return pid;
}

bool ChildProgramStarter::IsRunning(int64_t id)
{
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(static_cast<pid_t>(id), &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // Zero means still running. An ended child is reaped by this call, and asking again fails,
    // which also reads as not running.
    return result == 0;
}

} // namespace qarn::commands
