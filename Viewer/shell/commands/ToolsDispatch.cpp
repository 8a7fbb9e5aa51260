/*
 * Maps a chosen Tools item to an action in two steps: the skin turns the id into a name, and the
 * name picks the outside viewer or a command from the skin button table.
 */
#include "Viewer/shell/commands/ToolsDispatch.h"

#include "Viewer/shell/commands/SkinButtons.h"

#include <algorithm>
#include <string_view>

namespace qarn::commands {

namespace {

// The items that run the command of the skin button of the same name.
constexpr std::string_view kCommandItems[] = {
    "Power", "Trovix", "CD_Backup", "Search_Event", "Option", "Partial_Save", "Image_Adjust"};

} // namespace

bool IsToolsItemRun(std::string_view name)
{
    return name == "Pos" || std::find(std::begin(kCommandItems), std::end(kCommandItems), name) != std::end(kCommandItems);
}

bool ToolsDispatch::OnToolsMenu(int itemId)
{
    if (itemId < kToolsItemFirst || itemId > kToolsItemLast) {
        return false;
    }
    // Fires for any id in range, so the skin's events run even when the name starts nothing here.
    const std::string name = m_skin.FireMenuEvent(itemId);
    if (name == "Pos") {
        m_outsideViewer.Launch(m_skin.OutsideViewerPath());
    } else if (IsToolsItemRun(name)) {
        m_dispatch.OnCommand(CommandOfSkinName(name));
    }
    return true;
}

} // namespace qarn::commands
