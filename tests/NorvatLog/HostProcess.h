#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qarn::test {

// A child program started with an argument list, its standard output going to
// a file. A process still running when this object goes is killed and reaped.
class HostProcess {
public:
    HostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& outputFile);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // The exit code, or nothing when the program did not end normally within `limit`.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
};

// Runs a program to its end (within a minute) and returns its output, or
// nothing when it failed to start, crashed, hung or exited with a non-zero code.
std::optional<std::string> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& outputFile);

} // namespace qarn::test
