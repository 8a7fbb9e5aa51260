/*
 * Drives a loaded skin through button presses, menu commands and tooltip events, and checks what
 * the layout shows, hides, checks or reports. The fixture writes pictures and a skin file, loads
 * the skin onto an owner widget and shows it; the tests then fire events by element name. Popups
 * go to a runner that opens nothing: it records the state at that moment and returns a preset
 * choice, and the layout reports a chosen item through a callback that fills a list. Layout,
 * runner and owner hold pointers to one another, so they share one fixture and its pointers are
 * set before loading.
 */
#include "Viewer/skin/qt/SkinLayout.h"

#include "SkinTestSkin.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace skintest;

// Records each popup and what the window showed meanwhile; picks `choice`.
class RecordingRunner : public MenuRunner {
public:
    // State copied while the menu counts as open. It cannot be read later, because the layout
    // restores the window once Run returns.
    struct Popup {
        QPoint topLeft;
        unsigned flags;
        QSize size;
        bool toolsHidden;
        QImage window;
    };
    std::vector<Popup> popups;
    // 0 means that nothing was chosen, and then no command is reported. A test that wants a
    // command sets an item id such as 33002 before the press.
    int choice = 0;
    // Run uses layout and owner without a null check, so both must be set before the first popup.
    const CSkinLayout* layout = nullptr;
    QWidget* owner = nullptr;

    // Returns at once where a real menu would wait, so one press runs the layout's work before,
    // during and after the popup in a single call.
    int Run(QMenu& menu, QPoint topLeft, unsigned flags) override
    {
        // A skin without a Tools button gives false here, the same as a visible button. isHidden
        // looks at the button's own state, so a hidden parent window does not count.
        const CxSkinButton2* tools = layout->FindButton(owner, "Tools");
        // grab() repaints the owner and its child widgets into a picture, so the image shows what
        // the layout draws during the popup, not what was last on screen.
        popups.push_back({ topLeft, flags, menu.sizeHint(), tools && tools->isHidden(), owner->grab().toImage() });
        return choice;
    }
};

// Owner window that has the layout draw the dialog's images in its own paint event; without this,
// grab() would miss them.
class PaintedOwner : public QWidget {
public:
    CSkinLayout* layout = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        layout->DrawDialogImages(this, painter);
    }
};

// Negative third and fourth numbers in a rect are a size, not a corner: left 100 gives
// "100,200,-30,-20", a button 30 wide and 20 high at (100, 200).
std::string Button(const std::string& name, int left)
{
    return "<button><name>" + name + "</name><file>b4.bmp</file><rect>" + std::to_string(left)
        + ",200,-30,-20</rect></button>";
}

// The order sets the ids: Search_Event is 33000, CD_Backup 33001 and Option 33002. Names and shown
// texts differ on purpose, so a test can tell which of them a lookup returns.
constexpr const char* kMenuItems = R"(<SubMenu><name>Search_Event</name><menu_text>Event search</menu_text></SubMenu>
    <SubMenu><name>CD_Backup</name><menu_text>Backup</menu_text></SubMenu>
    <SubMenu><name>Option</name><menu_text>Options</menu_text></SubMenu>)";

// The buttonname ties the menu to the Tools button, so pressing that button opens it. The font
// size of -12 comes out as 12 pixels.
std::string ToolsMenu(const std::string& xalign, const std::string& yalign)
{
    return R"(<ToolsMenu type="Menu" name="Tools" buttonname="Tools" xalign=")" + xalign + R"(" yalign=")" + yalign
        + R"(" fontname="DejaVu Sans" fontsize="-12">)" + kMenuItems + "</ToolsMenu>";
}

// Tools both shows and hides Panel, Zoom only shows ZoomBox, and Backup opens by a menu item
// instead of a button. The element tags differ because the type attribute is what marks a dialog.
constexpr const char* kOtherDialogs = R"(
    <p type="Dialog" name="Panel" showname="Tools" hidename="Tools,Power"><image><name>MainBG</name><file>b4.bmp</file></image></p>
    <z type="Dialog" name="ZoomBox" showname="Zoom"><image><name>MainBG</name><file>b4.bmp</file></image></z>
    <k type="Dialog" name="Backup" showname="CD_Backup" hidename="Power"><image><name>MainBG</name><file>b4.bmp</file></image></k>)";

// Member order matters. The layout is built from Services(), which needs folder and runner, so it
// stands after them; being destroyed in reverse order, it also goes before the widgets and the
// runner it refers to.
struct Events {
    SkinFolder folder;
    RecordingRunner runner;
    std::vector<std::pair<QWidget*, int>> commands;
    PaintedOwner owner;
    QWidget panel, zoomBox, backup;
    CSkinLayout layout;
    int result = 0;

    // With the default dialogs the skin has four of them, the main one and three more, so result
    // is 4. Passing an empty string leaves one.
    explicit Events(const std::string& body, const std::string& dialogs = kOtherDialogs) : layout(Services())
    {
        folder.Picture("src.bmp", 20, 20);
        folder.Picture("bg.bmp", 320, 240, Qt::black);
        folder.Picture("b4.bmp", 120, 20);
        folder.Picture("bottom.bmp", 60, 30, Qt::red);
        folder.Write("s.xml", Skin(std::string("<image><name>MainBG</name><file>bg.bmp</file></image>") + body, dialogs));
        // These pointers must be in place before LoadSkin, since showing the owner can lead to a
        // paint event that uses them.
        owner.layout = &layout;
        runner.layout = &layout;
        runner.owner = &owner;
        result = layout.LoadSkin(&owner, "C:\\skin\\s.xml", 16, -1, -1);
        owner.show();
    }
    // Runs in the constructor's initializer list, before the constructor body. The callback
    // captures this, so a fixture must stay where it was created and not be copied or moved.
    SkinLayoutServices Services()
    {
        SkinLayoutServices services = folder.Services();
        services.menuRunner = &runner;
        services.menuCommand = [this](QWidget* window, int command) { commands.emplace_back(window, command); };
        return services;
    }
    // Looks the button up by name and fires its event as a click would. An unknown name passes a
    // null button.
    bool Press(const std::string& name)
    {
        return layout.FireButtonEvent(&owner, layout.FindButton(&owner, name), name);
    }
    // Screen coordinates, because popup positions are given in them. The button must exist, as the
    // pointer is used unchecked.
    QRect ScreenRect(const std::string& name)
    {
        const CxSkinButton2* button = layout.FindButton(&owner, name);
        return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    }
};

// After a colon the key need only begin with a listed name, so Tool and CD match; a key without a
// colon must equal the name, so Any misses Anything. Case counts. Lists split at plus, comma,
// colon, slash, minus and space, and empty pieces are dropped, so a list of separators names
// nothing.
TEST(SkinEvents, NameListsMatchTheWholeKeyOrANameAfterAColon)
{
    // Event key, name list, whether the list names the key.
    const std::tuple<const char*, const char*, bool> cases[] = {
        { " +bt: Tools", "Tools", true },
        { " +bt: Tools", "Tool", true },
        { " +bt: Tools", "tools", false },
        { " +bt: Tools", "Power", false },
        { " +bt: Tools", "Zoom+Tools", true },
        { " +bt: Tools", "Zoom,Tools", true },
        { " +bt: Tools", "Zoom:Tools", true },
        { " +bt: Tools", "Zoom/Tools", true },
        { " +bt: Tools", "Zoom-Tools", true },
        { " +bt: Tools", "Zoom Tools", true },
        { " +bt: Tools", " ,+ Tools- ", true },
        { "+mn: CD_Backup", "CD_Backup", true },
        { "+mn: CD_Backup", "CD", true },
        { "Anything", "Anything", true },
        { "Anything", "Any", false },
        { "", "Tools", false },
        { " +bt: Tools", "", false },
        { " +bt: Tools", "+,:/- ", false },
    };
    for (const auto& [key, list, matches] : cases)
        EXPECT_EQ(CSkinLayout::EventListMatches(key, list), matches) << '"' << key << "\" / \"" << list << '"';
}

TEST(SkinEvents, DialogsShowHideAndToggleByTheirLists)
{
    Events e(Button("Tools", 10) + Button("Power", 50) + Button("Zoom", 90) + ToolsMenu("left", "top"));
    ASSERT_EQ(e.result, 4) << e.layout.ErrorText();
    // BuildDialog ties a section to its window but leaves it hidden until an event in its show
    // list arrives.
    ASSERT_TRUE(e.layout.BuildDialog("Panel", &e.panel));
    ASSERT_TRUE(e.layout.BuildDialog("ZoomBox", &e.zoomBox));
    ASSERT_TRUE(e.layout.BuildDialog("Backup", &e.backup));
    ASSERT_FALSE(e.panel.isVisible());

    EXPECT_TRUE(e.Press("Tools"));
    EXPECT_TRUE(e.panel.isVisible());
    e.Press("Tools");
    EXPECT_FALSE(e.panel.isVisible()) << "the panel's hide list holds its show list: it toggles";
    // Shows the panel again, so that Power has something to hide.
    e.Press("Tools");
    e.Press("Power");
    EXPECT_FALSE(e.panel.isVisible());

    e.Press("Zoom");
    e.Press("Zoom");
    EXPECT_TRUE(e.zoomBox.isVisible()) << "nothing hides it";

    // The Tools presses above have already opened popups, so the check below compares with this
    // count instead of zero.
    const size_t popups = e.runner.popups.size();
    // 33001 is the second item. The call returns the item's name, and that name is also what opens
    // Backup.
    EXPECT_EQ(e.layout.FireMenuEvent(&e.owner, 33001), "CD_Backup");
    EXPECT_TRUE(e.backup.isVisible());
    EXPECT_EQ(e.runner.popups.size(), popups) << "a menu command pops up no menu";
    // Hide lists work on the event name alone, so a null button is enough.
    e.layout.FireButtonEvent(&e.owner, nullptr, "Power");
    EXPECT_FALSE(e.backup.isVisible());
    EXPECT_EQ(e.layout.FireMenuEvent(&e.owner, 34000), "");
}

TEST(SkinEvents, ARadioGroupKeepsOneButtonChecked)
{
    // The group sits between other buttons, so clearing its members must stop at both ends.
    Events e(Button("Zoom", 10) + Button("Power", 50) + "<radio_group>" + Button("Mode01", 90) + Button("Mode04", 130)
        + Button("Mode09", 170) + "</radio_group>" + Button("Tools", 210));
    ASSERT_EQ(e.result, 4) << e.layout.ErrorText();
    // Zoom before the group and Tools after it start out checked; a sweep running past either end
    // would clear one of them.
    e.layout.FindButton(&e.owner, "Zoom")->SetCheck(true);
    e.layout.FindButton(&e.owner, "Tools")->SetCheck(true);
    for (const char* pressed : { "Mode04", "Mode09", "Mode01" }) {
        e.Press(pressed);
        for (const char* name : { "Mode01", "Mode04", "Mode09" })
            EXPECT_EQ(e.layout.FindButton(&e.owner, name)->GetCheck(), std::string(name) == pressed) << name;
    }
    EXPECT_TRUE(e.layout.FindButton(&e.owner, "Zoom")->GetCheck());
    EXPECT_TRUE(e.layout.FindButton(&e.owner, "Tools")->GetCheck());
    EXPECT_FALSE(e.layout.FindButton(&e.owner, "Power")->GetCheck());
}

TEST(SkinMenusInLayout, ThePopupSitsAtTheButtonAsTheAlignmentsSay)
{
    struct Case {
        const char* xalign;
        const char* yalign;
        unsigned flags;
    };
    // Top puts the menu's upper edge at the button's lower edge; bottom puts the menu's lower edge
    // at the button's upper edge.
    const Case cases[] = {
        { "left", "top", 0 },
        { "right", "bottom", kPopupRightAlign | kPopupBottomAlign },
        { "center", "center", kPopupCenterAlign | kPopupVCenterAlign },
        { "left", "bottom", kPopupBottomAlign },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xalign) + " " + c.yalign);
        Events e(Button("Tools", 100) + ToolsMenu(c.xalign, c.yalign), "");
        ASSERT_EQ(e.result, 1) << e.layout.ErrorText();
        e.runner.choice = 33002;
        e.Press("Tools");
        ASSERT_EQ(e.runner.popups.size(), 1u);
        const RecordingRunner::Popup& popup = e.runner.popups.front();
        // The right-button flag is masked out, since only the alignment bits are compared.
        EXPECT_EQ(popup.flags & ~kPopupRightButton, c.flags);
        const QRect button = e.ScreenRect("Tools");
        const QSize menu = popup.size;
        // For a button at x 100, 30 wide, and a menu 80 wide: right gives 100 + 30 - 80 = 50,
        // center gives 100 + 15 - 40 = 75, left gives 100.
        const int x = c.flags & kPopupRightAlign ? button.x() + button.width() - menu.width()
            : c.flags & kPopupCenterAlign        ? button.x() + button.width() / 2 - menu.width() / 2
                                                 : button.x();
        const int y = c.flags & kPopupBottomAlign ? button.y() - menu.height()
            : c.flags & kPopupVCenterAlign        ? button.y() + button.height() / 2 - menu.height() / 2
                                                  : button.y() + button.height();
        EXPECT_EQ(popup.topLeft, QPoint(x, y));
        EXPECT_FALSE(popup.toolsHidden);
        ASSERT_EQ(e.commands.size(), 1u);
        EXPECT_EQ(e.commands.front(), std::make_pair(static_cast<QWidget*>(&e.owner), 33002));
        // The lookup returns the item's name, Option, not its shown text, Options.
        EXPECT_EQ(e.layout.GetMenuItemText(&e.owner, 33002), "Option");
    }
}

TEST(SkinMenusInLayout, OverMenuBottomTheToolsButtonHidesWhileTheMenuIsUp)
{
    Events e(R"(<image><name>MenuBottom</name><file>bottom.bmp</file><rect>200,150,-60,-30</rect></image>)"
            + Button("Tools", 100) + ToolsMenu("right", "bottom"),
        "");
    ASSERT_EQ(e.result, 1) << e.layout.ErrorText();
    const QRect bottom(200, 150, 60, 30);
    e.Press("Tools");
    ASSERT_EQ(e.runner.popups.size(), 1u);
    const RecordingRunner::Popup& popup = e.runner.popups.front();
    EXPECT_TRUE(popup.toolsHidden);
    // The two pixels checked are opposite corners of the 60 by 30 picture, so it must be drawn in
    // full at its place while the menu is up.
    const QImage picture = popup.window.copy(bottom);
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(59, 29), QColor(Qt::red));
    const QPoint corner = e.owner.mapToGlobal(bottom.topLeft());
    // The menu lines up with the MenuBottom picture instead of the button: its right edge meets
    // the picture's right edge and its lower edge the picture's top.
    EXPECT_EQ(popup.topLeft, QPoint(corner.x() + bottom.width() - popup.size.width(), corner.y() - popup.size.height()));

    // Once the popup ends the button is back and the black background shows where the picture was.
    EXPECT_FALSE(e.layout.FindButton(&e.owner, "Tools")->isHidden());
    EXPECT_EQ(e.owner.grab().toImage().pixelColor(bottom.topLeft()), QColor(Qt::black));
    EXPECT_TRUE(e.commands.empty()) << "nothing chosen, no command";
}

TEST(SkinMenusInLayout, ItemsKeepTheirIdsAndRemovalTakesTheirSeparator)
{
    Events e(Button("Tools", 100) + ToolsMenu("left", "top"), "");
    ASSERT_EQ(e.result, 1) << e.layout.ErrorText();
    EXPECT_EQ(e.layout.FindMenuItemId(&e.owner, "Option"), 33002);
    EXPECT_EQ(e.layout.GetMenuItemText(&e.owner, 33000), "Search_Event");
    EXPECT_EQ(e.layout.GetMenuItemText(&e.owner, 33003), "");
    const QMenu& menu = *e.layout.DialogOf(&e.owner)->menus.Menus().front().menu;
    // Three items with a separator between each two make five actions.
    EXPECT_EQ(menu.actions().size(), 5);
    EXPECT_EQ(menu.font().pixelSize(), 12);
    EXPECT_TRUE(e.layout.RemoveMenuItem(&e.owner, "Search_Event"));
    // The first item goes together with the separator after it, 5 - 2 = 3, so the menu does not
    // begin with a separator.
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_FALSE(menu.actions().front()->isSeparator());
    // Ids are not renumbered, so Option still answers to 33002 although it is now the second item.
    EXPECT_EQ(e.layout.FindMenuItemId(&e.owner, "Option"), 33002);
    EXPECT_FALSE(e.layout.RemoveMenuItem(&e.owner, "Missing"));
    QWidget stranger;
    EXPECT_FALSE(e.layout.RemoveMenuItem(&stranger, "Option"));
}

TEST(SkinToolTipsInLayout, ATooltipEventOverAnElementShowsItsText)
{
    Events e(R"(<image><name>Logo</name><file>bottom.bmp</file><rect>250,10,-60,-30</rect><tooltip>Our logo</tooltip></image>)",
        "");
    ASSERT_EQ(e.result, 1) << e.layout.ErrorText();
    // The picture covers x 250 to 310 and y 10 to 40, so this point lies inside it.
    const QPoint over(270, 20);
    QHelpEvent help(QEvent::ToolTip, over, e.owner.mapToGlobal(over));
    QApplication::sendEvent(&e.owner, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Our logo"));
    const QPoint away(10, 100);
    // Events start out accepted, so finding this one not accepted shows that it was ignored on its
    // way.
    QHelpEvent elsewhere(QEvent::ToolTip, away, e.owner.mapToGlobal(away));
    QApplication::sendEvent(&e.owner, &elsewhere);
    EXPECT_FALSE(elsewhere.isAccepted()) << "no element there: no tip";
}

} // namespace
