#pragma once
// The skin's popup menus: one per menu group, its items from the group's
// sub-menu records. Every item gets the next command id from 33000 on and
// keeps its name, so that a command is found by name and a name by command.

#include "Viewer/skin/menus/MenuRunner.h"
#include "Viewer/skin/model/SkinRecords.h"

#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Popup placement flags, as the skin's groups ask for them.
enum SkinPopupFlag : unsigned {
    kPopupRightButton = 0x0002,
    kPopupCenterAlign = 0x0004,
    kPopupRightAlign = 0x0008,
    kPopupVCenterAlign = 0x0010,
    kPopupBottomAlign = 0x0020,
};

constexpr int kFirstMenuCommand = 33000;

unsigned PopupFlags(const SkinMenuGroupRecord& group);

// Where a menu of `size` goes so that the point `at` is its corner, edge
// middle or centre as the flags say.
QPoint PopupTopLeft(QPoint at, unsigned flags, QSize size);

// The point of the anchor (a button, in screen coordinates) the menu is
// placed at: its left edge, right edge or centre, and below it, above it or
// at its middle, as the flags say.
QPoint PopupAnchor(const QRect& anchor, unsigned flags);

struct SkinMenu {
    std::unique_ptr<QMenu> menu;
    std::vector<std::string> itemNames; // item k has the command firstId + k
    int firstId = 0;                    // 0 until an item is added
    std::string buttonName;
    unsigned popupFlags = 0;
};

// Pops the menu up at its anchor through `runner`; the chosen command, 0
// for none.
int PopupSkinMenu(const SkinMenu& menu, const QRect& anchor, MenuRunner& runner);

class SkinMenus {
public:
    // The item's icon; a null image for none.
    using IconLoader = std::function<QImage(const SkinSubMenuRecord&)>;

    // Builds one menu per group; `commandCounter` counts the items made so
    // far over every menu of the skin.
    void Build(const std::vector<SkinMenuGroupRecord>& groups, const std::vector<SkinSubMenuRecord>& items,
               int& commandCounter, const IconLoader& icon);

    const std::vector<SkinMenu>& Menus() const { return m_menus; }
    // The item's name (not its text), empty when no menu holds the id.
    std::string GetMenuItemText(int id) const;
    // The command of the named item (letter case counts), 0 for none; the
    // last menu holding the name wins.
    int FindMenuItemId(const std::string& name) const;
    // Takes the item out of its menu with the separator beside it; ids and
    // names of the other items stay. False when no item has the name.
    bool RemoveMenuItem(const std::string& name);

private:
    std::vector<SkinMenu> m_menus;
};
