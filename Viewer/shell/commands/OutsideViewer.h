#pragma once

// The outside point-of-sale viewer: the program at the skin's configured
// path, started with no arguments. While the one started here runs, no
// second is started. A start that fails is not reported.

#include "Viewer/shell/commands/ProgramStarter.h"

#include <filesystem>
#include <optional>

namespace qarn::commands {

class OutsideViewer {
public:
    explicit OutsideViewer(IProgramStarter& starter) : m_starter(starter) {}

    // True when a program was started now.
    bool Launch(const std::filesystem::path& program);

private:
    IProgramStarter& m_starter;
    std::optional<int64_t> m_running;
};

} // namespace qarn::commands
