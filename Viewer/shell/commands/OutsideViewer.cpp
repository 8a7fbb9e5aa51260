/*
 * Remembers the id of the last start and asks the starter about it before each launch, forgetting
 * it once ended.
 */
#include "Viewer/shell/commands/OutsideViewer.h"

namespace qarn::commands {

bool OutsideViewer::Launch(const std::filesystem::path& program)
{
    if (m_running && m_starter.IsRunning(*m_running)) {
        return false;
    }
    m_running.reset();
    if (program.empty()) {
        return false;
    }
    m_running = m_starter.Start(program, {});
    return m_running.has_value();
}

} // namespace qarn::commands
