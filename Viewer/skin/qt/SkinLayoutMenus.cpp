// The skin's popup menus on the layout's dialogs.
#include "Viewer/skin/qt/SkinLayout.h"

#include "Viewer/skin/qt/SkinFont.h"

#include <QPointer>
#include <QWidget>

namespace {

const SkinImage* FindImage(const SkinDialog& dialog, const std::string& name)
{
    for (const SkinImage& image : dialog.images) {
        if (image.Name() == name)
            return &image;
    }
    return nullptr;
}

} // namespace

void CSkinLayout::BuildMenus(SkinDialog& dialog)
{
    dialog.menus.Build(dialog.menuGroups, dialog.menuItems, m_menuCommands, [this](const SkinSubMenuRecord& item) {
        if (item.iconImage.empty() && item.sourceIndex < 1)
            return QImage();
        return LoadRecordBitmap(item.iconImage, item.sourceRect, item.sourceIndex);
    });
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
        at = QRect(dialog.window->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
        dialog.menuBottomShown = true;
        dialog.window->repaint(r.left, r.top, r.Width(), r.Height());
    }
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
    if (command != 0 && window && m_services.menuCommand)
        m_services.menuCommand(window, command);
}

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

bool CSkinLayout::RemoveMenuItem(const QWidget* window, const std::string& name)
{
    SkinDialog* dialog = DialogAt(window);
    return dialog && dialog->menus.RemoveMenuItem(name);
}
