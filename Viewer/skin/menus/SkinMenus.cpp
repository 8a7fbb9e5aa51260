/*
 * Builds the skin's popup menus from its records, places them and maps command ids to item names
 * and back. Build gives a menu's items consecutive ids, and the lookups compute an id as firstId
 * plus the index in itemNames, so that list must not shrink or change order. For a popup,
 * PopupAnchor picks a point on the button, PopupTopLeft shifts it by the menu's size, and the
 * runner shows the menu there.
 */
#include "Viewer/skin/menus/SkinMenus.h"

#include "Viewer/skin/qt/SkinFont.h"

#include <QAction>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <cctype>

namespace {

bool SameNoCase(const std::string& a, const std::string& b)
{
    // std::tolower is undefined for negative values, hence the casts to unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

QAction* ActionWithId(QMenu& menu, int id)
{
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

}  // namespace

unsigned PopupFlags(const SkinMenuGroupRecord& group)
{
    // On both axes 0 sets no flag, 1 aligns right or bottom, and any other value centres.
    unsigned flags = group.xAlign == 0 ? 0u : group.xAlign == 1 ? kPopupRightAlign : kPopupCenterAlign;
    flags |= group.yAlign == 0 ? 0u : group.yAlign == 1 ? kPopupBottomAlign : kPopupVCenterAlign;
    if (group.rightButton == 1)
        flags |= kPopupRightButton;
    return flags;
}

// A menu of 80 by 40 at (100, 50) goes to (20, 10) when right and bottom aligned, and to (60, 30)
// when centred both ways.
QPoint PopupTopLeft(QPoint at, unsigned flags, QSize size)
{
    int x = at.x();
    if (flags & kPopupRightAlign)
        x -= size.width();
    else if (flags & kPopupCenterAlign)
        x -= size.width() / 2;
    int y = at.y();
    if (flags & kPopupBottomAlign)
        y -= size.height();
    else if (flags & kPopupVCenterAlign)
        y -= size.height() / 2;
    return { x, y };
}

QPoint PopupAnchor(const QRect& anchor, unsigned flags)
{
    // Adds the width because QRect::right() is one pixel less. For a button at x 10 of width 100,
    // right alignment gives 110.
    const int x = flags & kPopupCenterAlign ? anchor.left() + anchor.width() / 2
                  : flags & kPopupRightAlign ? anchor.left() + anchor.width()
                                             : anchor.left();
    // Bottom alignment takes the button's top, so the menu ends where the button begins; without a
    // vertical flag the menu starts just below the button.
    const int y = flags & kPopupVCenterAlign ? anchor.top() + anchor.height() / 2
                  : flags & kPopupBottomAlign ? anchor.top()
                                              : anchor.top() + anchor.height();
    return { x, y };
}

int PopupSkinMenu(const SkinMenu& menu, const QRect& anchor, MenuRunner& runner)
{
    const QPoint at = PopupAnchor(anchor, menu.popupFlags);
    // The size hint is used because a menu not yet shown has no final size.
    return runner.Run(*menu.menu, PopupTopLeft(at, menu.popupFlags, menu.menu->sizeHint()), menu.popupFlags);
}

void SkinMenus::Build(const std::vector<SkinMenuGroupRecord>& groups, const std::vector<SkinSubMenuRecord>& items,
                      int& commandCounter, const IconLoader& icon)
{
    QFont font;
    for (const SkinMenuGroupRecord& group : groups) {
        SkinMenu menu;
        menu.menu = std::make_unique<QMenu>();
        menu.buttonName = group.buttonName;
        menu.popupFlags = PopupFlags(group);
        font = GdiFont(group.fontName, group.fontSize);
        // A group without items still gets its menu, which keeps m_menus in step with the groups.
        m_menus.push_back(std::move(menu));
    }
    // One font for every menu: the last group's.
    for (SkinMenu& menu : m_menus)
        menu.menu->setFont(font);

    for (size_t j = 0; j < items.size(); ++j) {
        const SkinSubMenuRecord& item = items[j];
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const SkinMenuGroupRecord& g) { return SameNoCase(g.name, item.container); });
        // An item whose container names no group is dropped and uses up no id.
        if (group == groups.end())
            continue;
        // The group's index serves as the menu's, which holds when m_menus was empty before Build.
        SkinMenu& menu = m_menus[static_cast<size_t>(group - groups.begin())];
        if (SameNoCase(item.name, "MainSeparate")) {
            menu.menu->addSeparator();
            continue;
        }
        // Skipped before the counter moves, so these records leave no gap in the ids.
        if (item.name == "RecordingStop" || item.name == "Print")
            continue;
        // The items of one menu must be adjacent in the records: with another menu's item between
        // them, firstId + k would no longer give the id stored in the action.
        const int id = kFirstMenuCommand + commandCounter++;
        QAction* action = menu.menu->addAction(QString::fromStdString(item.menuText));
        action->setData(id);
        const QImage image = icon ? icon(item) : QImage();
        if (!image.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(image)));
        menu.itemNames.push_back(item.name);
        if (menu.firstId == 0)
            menu.firstId = id;
        // The test looks at the whole record list, so the last item of an earlier menu is followed
        // by a separator too.
        if (j + 1 < items.size() && !SameNoCase(item.name, "Header"))
            menu.menu->addSeparator();
    }
}

std::string SkinMenus::GetMenuItemText(int id) const
{
    // A firstId of 0 marks a menu without items. With firstId 33000 and three names, ids 33000 to
    // 33002 match.
    for (const SkinMenu& menu : m_menus)
        if (menu.firstId != 0 && id >= menu.firstId && id < menu.firstId + static_cast<int>(menu.itemNames.size()))
            return menu.itemNames[static_cast<size_t>(id - menu.firstId)];
    return {};
}

int SkinMenus::FindMenuItemId(const std::string& name) const
{
    int id = 0;
    for (const SkinMenu& menu : m_menus)
        for (size_t k = 0; k < menu.itemNames.size(); ++k)
            if (menu.itemNames[k] == name)
                id = menu.firstId + static_cast<int>(k);
    // No early exit: a later match overwrites an earlier one.
    return id;
}

bool SkinMenus::RemoveMenuItem(const std::string& name)
{
    const int id = FindMenuItemId(name);
    if (id == 0)
        return false;
    for (SkinMenu& menu : m_menus) {
        QAction* item = ActionWithId(*menu.menu, id);
        if (!item)
            continue;
        // The separator after the item goes with it, or for the last item the
        // one before it; any other neighbour is an item of its own and stays.
        const QList<QAction*> actions = menu.menu->actions();
        const qsizetype at = actions.indexOf(item);
        // In A, separator, B, removing A takes the separator after it, and removing B, the last,
        // takes the one before it.
        QAction* neighbour = at + 1 < actions.size() ? actions[at + 1] : at > 0 ? actions[at - 1] : nullptr;
        if (neighbour && neighbour->isSeparator()) {
            menu.menu->removeAction(neighbour);
            neighbour->deleteLater();
        }
        // removeAction detaches the action without deleting it; deleteLater then frees it once
        // control is back in the event loop.
        menu.menu->removeAction(item);
        item->deleteLater();
        return true;
    }
    // Reached when the item was removed before: its name stays in itemNames and still yields an
    // id, but no action carries it.
    return false;
}
