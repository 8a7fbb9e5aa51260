// The skin's popup menus on the layout's dialogs.
#include "Viewer/skin/qt/SkinLayout.h"

#include "Viewer/skin/qt/SkinFont.h"

#include <QPointer>
#include <QWidget>

namespace {

// The match is exact, letter case included, and the first one wins. The pointer holds only while
// dialog.images is left unchanged.
const SkinImage* FindImage(const SkinDialog& dialog, const std::string& name)
{
    for (const SkinImage& image : dialog.images) {
        if (image.Name() == name)
            return &image;
    }
    return nullptr;
}

QString Css(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

// A skin with a colour table draws its menus in its own colours: the panel
// behind the items, the accent under the one pointed at, the text colours
// for enabled and greyed items. Without one the menus keep the desktop's look.
QString CSkinLayout::MenuStyleSheet() const
{
    SkinColor panel = 0, face = 0, accent = 0, text = 0, disabled = 0;
    // "Panel" and "Text" are the least a skin must give; without both the sheet is empty and
    // BuildMenus sets no style.
    if (!FindColor("Panel", panel) || !FindColor("Text", text))
        return {};
    const QColor back = ToQColor(panel);
    const QColor fore = ToQColor(text);
    // Other missing colours are derived: no "Face" gives the panel 30% brighter, no "Accent"
    // reuses that line colour, no "TextDisabled" gives the text at half brightness.
    const QColor line = FindColor("Face", face) ? ToQColor(face) : back.lighter(130);
    const QColor lit = FindColor("Accent", accent) ? ToQColor(accent) : line;
    const QColor grey = FindColor("TextDisabled", disabled) ? ToQColor(disabled) : fore.darker(200);
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 3px; }"
                          "QMenu::item { background: transparent; padding: 4px 18px 4px 6px; }"
                          "QMenu::item:selected:enabled { background: %4; color: #FFFFFF; }"
                          "QMenu::item:disabled { color: %5; }"
                          "QMenu::separator { height: 1px; background: %3; margin: 2px 4px; }"
                          "QMenu::icon { padding-left: 4px; }")
        .arg(Css(back), Css(fore), Css(line), Css(lit), Css(grey));
}

void CSkinLayout::BuildMenus(SkinDialog& dialog)
{
    dialog.menus.Build(dialog.menuGroups, dialog.menuItems, m_menuCommands, [this](const SkinSubMenuRecord& item) {
        // An item with no icon file and a source index below 1 gets a null image, and no bitmap is
        // loaded.
        if (item.iconImage.empty() && item.sourceIndex < 1)
            return QImage();
        return LoadRecordBitmap(item.iconImage, item.sourceRect, item.sourceIndex);
    });
    const QString style = MenuStyleSheet();
    if (!style.isEmpty()) {
        for (const SkinMenu& menu : dialog.menus.Menus())
            menu.menu->setStyleSheet(style);
    }
}

void CSkinLayout::PopupMenu(SkinDialog& dialog, const SkinMenu& menu, const QRect& anchor)
{
    QRect at = anchor;
    const SkinImage* bottom = FindImage(dialog, "MenuBottom");
    QPointer<CxSkinButton2> tools;
    if (bottom) {
        // The menu comes out of the picture in place of the "Tools" button.
        for (const auto& button : dialog.buttons) {
            if (button->Name() == "Tools")
                tools = button.get();
        }
        if (tools)
            tools->hide();
        const SkinRect& r = bottom->Rect();
        // The picture's rectangle is in window coordinates, the anchor in screen ones: left 10,
        // top 500 in a window at (100, 50) becomes (110, 550).
        at = QRect(dialog.window->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
        dialog.menuBottomShown = true;
        // repaint() paints at once where update() would wait, so the picture is up before the
        // runner is called.
        dialog.window->repaint(r.left, r.top, r.Width(), r.Height());
    }
    // Like `tools`, a QPointer: if the widget is deleted while the menu is up it reads as null,
    // and the steps below that need it are skipped.
    QPointer<QWidget> window = dialog.window;
    MenuRunner& runner = m_services.menuRunner ? *m_services.menuRunner : m_screenMenus;
    const int command = PopupSkinMenu(menu, at, runner);
    if (bottom && window) {
        dialog.menuBottomShown = false;
        const SkinRect& r = bottom->Rect();
        window->update(r.left, r.top, r.Width(), r.Height());
    }
    if (tools)
        tools->show();
    // Command 0 is passed to no one. The handler is called last, after the picture and the "Tools"
    // button are dealt with.
    if (command != 0 && window && m_services.menuCommand)
        m_services.menuCommand(window, command);
}

// Several dialogs may share a window; the first that answers a non-empty text wins. A null window
// matches none.
std::string CSkinLayout::GetMenuItemText(const QWidget* window, int command) const
{
    for (const SkinDialog& dialog : m_dialogs) {
        if (!window || dialog.window.data() != window)
            continue;
        std::string name = dialog.menus.GetMenuItemText(command);
        if (!name.empty())
            return name;
    }
    return {};
}

// Unlike in GetMenuItemText, the last dialog that knows the name wins; 0 means that none does.
int CSkinLayout::FindMenuItemId(const QWidget* window, const std::string& name) const
{
    int id = 0;
    for (const SkinDialog& dialog : m_dialogs) {
        if (window && dialog.window.data() == window) {
            if (const int found = dialog.menus.FindMenuItemId(name))
                id = found;
        }
    }
    return id;
}

// Tries only the first dialog on the window, since DialogAt stops there.
bool CSkinLayout::RemoveMenuItem(const QWidget* window, const std::string& name)
{
    SkinDialog* dialog = DialogAt(window);
    return dialog && dialog->menus.RemoveMenuItem(name);
}
