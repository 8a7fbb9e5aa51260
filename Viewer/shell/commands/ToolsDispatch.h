#pragma once

// The items of the skin's Tools menu: the skin's own menu event gives back
// the item's name, and the name runs its command (exact names). "Pos"
// starts the outside point-of-sale viewer; other names do nothing more.

#include "Viewer/shell/commands/OutsideViewer.h"
#include "Viewer/shell/commands/ViewDispatch.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qarn::commands {

inline constexpr int kToolsItemFirst = 33000;
inline constexpr int kToolsItemLast = 34000;

// Whether choosing the item of this name runs anything (exact names).
bool IsToolsItemRun(std::string_view name);

// What the Tools items ask of the skin. The view implements it; tests fake it.
class IToolsSkin {
public:
    virtual ~IToolsSkin() = default;
    // Runs the skin's events of the item; the item's name (empty when none).
    virtual std::string FireMenuEvent(int itemId) = 0;
    virtual std::filesystem::path OutsideViewerPath() const = 0;
};

class ToolsDispatch {
public:
    ToolsDispatch(ViewDispatch& dispatch, IToolsSkin& skin, OutsideViewer& outsideViewer)
        : m_dispatch(dispatch), m_skin(skin), m_outsideViewer(outsideViewer)
    {
    }

    // False for ids outside the Tools items.
    bool OnToolsMenu(int itemId);

private:
    ViewDispatch& m_dispatch;
    IToolsSkin& m_skin;
    OutsideViewer& m_outsideViewer;
};

} // namespace qarn::commands
