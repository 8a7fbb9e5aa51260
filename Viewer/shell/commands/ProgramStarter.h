#pragma once

// Starting outside programs: the program file itself with its arguments,
// never through a shell, and without waiting for it. The starter remembers
// what it started so the caller can ask whether it still runs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qarn::commands {

class IProgramStarter {
public:
    virtual ~IProgramStarter() = default;
    // An id of the started program; nothing when it could not start.
    virtual std::optional<int64_t> Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
    virtual bool IsRunning(int64_t id) = 0;
};

// Starts programs as child processes of this one. A child that ended is
// collected when asked about.
class ChildProgramStarter final : public IProgramStarter {
public:
    std::optional<int64_t> Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    bool IsRunning(int64_t id) override;
};

} // namespace qarn::commands
