#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qarn::test {

// A child program started with an argument list, its standard output and
// standard error going to files. A process still running when this object
// goes is killed and reaped.
class HostProcess {
public:
    HostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& outputFile, const std::filesystem::path& errorFile);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // The exit code, or nothing when the program did not end normally within `limit`.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
};

// What a program wrote to its standard output and standard error.
struct HostOutput {
    std::string output;
    std::string errors;
};

// Runs a program to its end (within a minute), its output going to files in
// `folder`; nothing when it failed to start, crashed, hung or exited with a
// non-zero code.
std::optional<HostOutput> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::filesystem::path& folder);

} // namespace qarn::test
