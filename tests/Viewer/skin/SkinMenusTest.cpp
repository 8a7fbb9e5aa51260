/*
 * Builds popup menus straight from group and item records, with no skin file or window, and checks
 * their ids, separators, icons, removal and placement. Small helpers make the records, Build turns
 * them into QMenu objects while advancing a counter shared by all menus, and a menu is flattened
 * to a string such as "CD_Backup|-|Option" for comparison. Popups go to a runner that picks the
 * last item instead of opening a menu.
 */
#include "Viewer/skin/menus/SkinMenus.h"

#include <QAction>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Alignments are numbers here: 0 is left or top, 1 is right or bottom, 2 is centred.
SkinMenuGroupRecord Group(const char* name, int xAlign = 0, int yAlign = 0, int rightButton = 0)
{
    SkinMenuGroupRecord group;
    group.name = name;
    group.fontName = "Arial";
    group.fontSize = 12;
    group.xAlign = xAlign;
    group.yAlign = yAlign;
    group.rightButton = rightButton;
    group.buttonName = "Tools";
    return group;
}

// Each item names its group in container, which is how Build finds the menu it belongs to. The
// text is the name with an ampersand in front.
std::vector<SkinSubMenuRecord> Items(const char* group, std::initializer_list<const char*> names)
{
    std::vector<SkinSubMenuRecord> items;
    for (const char* name : names) {
        SkinSubMenuRecord item;
        item.name = name;
        item.menuText = std::string("&") + name;
        item.container = group;
        items.push_back(item);
    }
    return items;
}

// The menu as shown: item texts without their "&", "-" for a separator.
std::string Shown(const SkinMenu& menu)
{
    std::string shown;
    for (const QAction* action : menu.menu->actions()) {
        if (!shown.empty())
            shown += "|";
        // Cuts the first character without looking at it, so it fits only texts that Items made.
        shown += action->isSeparator() ? "-" : action->text().mid(1).toStdString();
    }
    return shown;
}

// The number of ids is also the number of items expected to remain, which can be smaller than the
// number of names.
struct BuildCase {
    std::vector<const char*> names;
    const char* shown;
    std::vector<int> ids; // of the names in the menu's item names
};

TEST(SkinMenus, BuildsItemsWithIdsAndSeparators)
{
    // Print and RecordingStop make no item and use up no id, so Option after Print gets 33001.
    // MainSeparate makes no item either, and a separator stands between its neighbours. A
    // separator divides ordinary items, but header is followed directly by Power.
    const BuildCase cases[] = {
        { { "CD_Backup", "Search_Event", "Option" }, "CD_Backup|-|Search_Event|-|Option", { 33000, 33001, 33002 } },
        { { "CD_Backup", "Print", "Option" }, "CD_Backup|-|Option", { 33000, 33001 } },
        { { "RecordingStop", "Header", "MainSeparate", "Power" }, "Header|-|Power", { 33000, 33001 } },
        { { "header", "Power", "Last" }, "header|Power|-|Last", { 33000, 33001, 33002 } },
    };
    for (const BuildCase& c : cases) {
        SkinMenus menus;
        int counter = 0;
        std::vector<SkinSubMenuRecord> items;
        // Items takes a braced list, not a vector, so each name is turned into a record on its
        // own.
        for (const char* name : c.names)
            items.push_back(Items("Tools", { name }).front());
        menus.Build({ Group("Tools") }, items, counter, {});
        ASSERT_EQ(menus.Menus().size(), 1u);
        const SkinMenu& menu = menus.Menus().front();
        EXPECT_EQ(Shown(menu), c.shown);
        // Must hold before the loop, which indexes itemNames by the positions in ids.
        ASSERT_EQ(menu.itemNames.size(), c.ids.size());
        for (size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(menus.FindMenuItemId(menu.itemNames[k]), c.ids[k]) << c.shown;
            EXPECT_EQ(menus.GetMenuItemText(c.ids[k]), menu.itemNames[k]);
        }
        // Build moves the counter on by the items it made, so a later menu continues with the next
        // free id.
        EXPECT_EQ(counter, static_cast<int>(c.ids.size()));
    }
}

TEST(SkinMenus, CountsOverMenusFindsGroupsInAnyCaseAndPassesOverStrays)
{
    SkinMenus menus;
    // Ids are 33000 plus the counter, so starting at 5 gives the first item 33005.
    int counter = 5;
    auto items = Items("tools", { "CD_Backup" });
    // VIEW finds the group View, since group names ignore case. Nowhere has no group, so Lost is
    // passed over and takes no id: Zoom follows CD_Backup with 33006.
    for (const auto& list : { Items("Nowhere", { "Lost" }), Items("VIEW", { "Zoom", "Pan" }) })
        items.insert(items.end(), list.begin(), list.end());
    menus.Build({ Group("Tools"), Group("View") }, items, counter, {});
    EXPECT_EQ(menus.FindMenuItemId("CD_Backup"), 33005);
    EXPECT_EQ(menus.FindMenuItemId("Zoom"), 33006);
    EXPECT_EQ(menus.FindMenuItemId("Pan"), 33007);
    EXPECT_EQ(menus.FindMenuItemId("Lost"), 0);
    // Item names, unlike group names, are matched by case; 0 means not found.
    EXPECT_EQ(menus.FindMenuItemId("zoom"), 0);
    EXPECT_EQ(menus.GetMenuItemText(33006), "Zoom");
    // One past the last id in use, which gives an empty name.
    EXPECT_EQ(menus.GetMenuItemText(33008), "");
    EXPECT_EQ(menus.GetMenuItemText(0), "");
    EXPECT_EQ(Shown(menus.Menus()[1]), "Zoom|-|Pan");
}

TEST(SkinMenus, GivesItemsTheirIcons)
{
    SkinMenus menus;
    int counter = 0;
    // The callback is asked for each item's picture; a null image leaves that item without an
    // icon.
    menus.Build({ Group("Tools") }, Items("Tools", { "CD_Backup", "Option" }), counter,
                [](const SkinSubMenuRecord& item) {
                    QImage icon(16, 16, QImage::Format_RGB32);
                    icon.fill(Qt::red);
                    return item.name == "Option" ? icon : QImage();
                });
    const QList<QAction*> actions = menus.Menus().front().menu->actions();
    EXPECT_TRUE(actions.front()->icon().isNull());
    EXPECT_FALSE(actions.back()->icon().isNull());
}

struct RemoveCase {
    std::vector<const char*> names;
    const char* removed;
    const char* shown;
};

TEST(SkinMenus, RemovingAnItemTakesOnlyItsSeparator)
{
    // An item takes one separator with it: the first takes the one after it, the last the one
    // before it, so none is left at either end. Removing the only item leaves an empty menu.
    const RemoveCase cases[] = {
        { { "CD_Backup", "Search_Event", "Option" }, "CD_Backup", "Search_Event|-|Option" },
        { { "CD_Backup", "Search_Event", "Option" }, "Search_Event", "CD_Backup|-|Option" },
        { { "CD_Backup", "Search_Event", "Option" }, "Option", "CD_Backup|-|Search_Event" },
        { { "Header", "Power", "Option" }, "Header", "Power|-|Option" },
        { { "Only" }, "Only", "" },
    };
    for (const RemoveCase& c : cases) {
        SkinMenus menus;
        int counter = 0;
        std::vector<SkinSubMenuRecord> items;
        for (const char* name : c.names)
            items.push_back(Items("Tools", { name }).front());
        menus.Build({ Group("Tools") }, items, counter, {});
        // Read before the removal, as the value to compare with afterwards.
        const int lastId = menus.FindMenuItemId(c.names.back());
        EXPECT_TRUE(menus.RemoveMenuItem(c.removed)) << c.removed;
        EXPECT_EQ(Shown(menus.Menus().front()), c.shown) << c.removed;
        // The other items keep their ids and names.
        EXPECT_EQ(menus.FindMenuItemId(c.names.back()), lastId);
        EXPECT_EQ(menus.GetMenuItemText(lastId), c.names.back());
        // Although the name can still be looked up, a second removal must report false and leave
        // the menu as it is.
        EXPECT_FALSE(menus.RemoveMenuItem(c.removed)) << "twice: " << c.removed;
        EXPECT_EQ(Shown(menus.Menus().front()), c.shown);
    }
}

TEST(SkinMenus, RemovingAnUnknownNameChangesNothing)
{
    SkinMenus menus;
    int counter = 0;
    menus.Build({ Group("Tools") }, Items("Tools", { "CD_Backup", "Option" }), counter, {});
    EXPECT_FALSE(menus.RemoveMenuItem("Power"));
    EXPECT_EQ(Shown(menus.Menus().front()), "CD_Backup|-|Option");
}

// Chooses the last item of a menu without showing it, and keeps the position, flags and size that
// were passed for the checks after the call.
class RecordingRunner : public MenuRunner {
public:
    int Run(QMenu& menu, QPoint topLeft, unsigned flags) override
    {
        at = topLeft;
        ranFlags = flags;
        size = menu.sizeHint();
        const QList<QAction*> actions = menu.actions();
        // Build stores each item's id as the action's data, so this returns the id; an empty menu
        // gives 0, as if nothing had been chosen.
        return actions.isEmpty() ? 0 : actions.back()->data().toInt();
    }
    QPoint at;
    unsigned ranFlags = 0;
    QSize size;
};

TEST(SkinMenus, PopsUpPlacedByTheGroupsAlignment)
{
    const QRect button(100, 200, 40, 20); // right edge x 140, bottom y 220
    struct Case {
        int xAlign, yAlign, rightButton;
        unsigned flags;
        QPoint anchor;
    };
    // The anchor is the point on the button that the menu is placed against: lower left for 0,
    // upper right for 1 and the centre for 2, which is 100 + 20 = 120 and 200 + 10 = 210.
    const Case cases[] = {
        { 0, 0, 0, 0u, { 100, 220 } },
        { 1, 1, 1, kPopupRightAlign | kPopupBottomAlign | kPopupRightButton, { 140, 200 } },
        { 2, 2, 0, kPopupCenterAlign | kPopupVCenterAlign, { 120, 210 } },
    };
    for (const Case& c : cases) {
        SkinMenus menus;
        int counter = 0;
        menus.Build({ Group("Tools", c.xAlign, c.yAlign, c.rightButton) }, Items("Tools", { "CD_Backup", "Option" }),
                    counter, {});
        const SkinMenu& menu = menus.Menus().front();
        EXPECT_EQ(menu.popupFlags, c.flags);
        EXPECT_EQ(PopupAnchor(button, c.flags), c.anchor);
        RecordingRunner runner;
        // The last of the two items is Option, with id 33001, and the runner's choice comes back
        // unchanged.
        EXPECT_EQ(PopupSkinMenu(menu, button, runner), 33001);
        EXPECT_EQ(runner.ranFlags, c.flags);
        const QRect placed(runner.at, runner.size);
        if (c.xAlign == 1) {
            // Uses left plus width because QRect::right() is one less than the edge, 139 instead
            // of 140.
            EXPECT_EQ(placed.left() + placed.width(), button.left() + button.width());
            EXPECT_EQ(placed.top() + placed.height(), button.top());
        } else if (c.xAlign == 0) {
            EXPECT_EQ(placed.topLeft(), QPoint(100, 220));
        } else {
            // Half the menu's size is taken off the anchor, in whole pixels: a menu 81 wide starts
            // at 120 - 40 = 80.
            EXPECT_EQ(runner.at, QPoint(120 - runner.size.width() / 2, 210 - runner.size.height() / 2));
        }
    }
}

}  // namespace
