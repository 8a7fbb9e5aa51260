/*
 * Reads the memory size, decides whether the large modes are allowed, and applies the decision to
 * the view. The decision is a pure function; only Apply keeps state and touches buttons.
 */
#include "Viewer/shell/commands/Mpeg4Restriction.h"

#include <fstream>
#include <sstream>
#include <string>

namespace qarn::commands {

std::optional<uint64_t> PhysicalMemoryOf(const std::filesystem::path& meminfo)
{
    std::ifstream in(meminfo);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        uint64_t kilobytes = 0;
        if (fields >> name >> kilobytes && name == "MemTotal:") {
            // The figure is in kilobytes: 131072 becomes 134217728 bytes, exactly the limit, which
            // still restricts.
            return kilobytes * 1024;
        }
    }
    return std::nullopt;
}

Mpeg4Decision DecideMpeg4Restriction(int firstMpeg4Channel, bool mpeg4Recorder, std::optional<uint64_t> memoryBytes,
    int screenMode, int selected)
{
    const bool mpeg4 = firstMpeg4Channel >= 0 || mpeg4Recorder;
    if (!mpeg4 || !memoryBytes || *memoryBytes > kMpeg4MemoryLimit) {
        return {};
    }
    Mpeg4Decision decision{true, -1};
    if (screenMode > 4) {
        decision.layoutChannel = firstMpeg4Channel >= 0 ? firstMpeg4Channel : selected;
    }
    return decision;
}

void Mpeg4Restriction::Apply(int firstMpeg4Channel, bool mpeg4Recorder, int screenMode, int selected)
{
    // An empty memory function counts as unknown memory and so restricts nothing.
    const Mpeg4Decision decision = DecideMpeg4Restriction(firstMpeg4Channel, mpeg4Recorder,
        m_memory ? m_memory() : std::nullopt, screenMode, selected);
    m_restricted = decision.restrict9And16;
    // Set on every call, so the buttons come back once the restriction no longer holds.
    m_view.EnableButton("Mode09", !m_restricted);
    m_view.EnableButton("Mode16", !m_restricted);
    if (decision.layoutChannel >= 0) {
        m_view.ShowChannelLayout(4, decision.layoutChannel);
        m_view.ShowExclamation(kMpeg4ModesRefused);
    }
}

} // namespace qarn::commands
