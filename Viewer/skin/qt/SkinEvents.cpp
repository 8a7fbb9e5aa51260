// What the skin attaches to a button press or a menu command: dialogs shown
// and hidden, menus popped up, radio groups kept exclusive.
#include "Viewer/skin/qt/SkinLayout.h"

#include <QWidget>

namespace {

constexpr std::string_view kListDelimiters = "+,:/- ";

} // namespace

bool CSkinLayout::EventKeyHasName(const std::string& key, const std::string& name)
{
    return key.find(": " + name) != std::string::npos;
}

// A key equal to the whole list matches; otherwise the list is split at the delimiters, and one
// name found after ": " in the key is enough. For the key " +bt: Stop" the list "Play,Stop" fails
// on "Play" and matches on "Stop". Empty keys and lists match nothing.
bool CSkinLayout::EventListMatches(const std::string& key, const std::string& list)
{
    if (key.empty() || list.empty())
        return false;
    if (key == list)
        return true;
    for (size_t at = list.find_first_not_of(kListDelimiters); at != std::string::npos;) {
        const size_t end = list.find_first_of(kListDelimiters, at);
        if (EventKeyHasName(key, list.substr(at, end == std::string::npos ? std::string::npos : end - at)))
            return true;
        at = end == std::string::npos ? end : list.find_first_not_of(kListDelimiters, end);
    }
    return false;
}

bool CSkinLayout::FireButtonEvent(QWidget* window, CxSkinButton2* button, const std::string& name)
{
    const std::string key = " +bt: " + name;
    if (!button) {
        // Without a button there is no anchor and no radio group, so the event only shows and
        // hides dialogs.
        FireEvent(window, key, nullptr, nullptr);
        return true;
    }
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    FireEvent(window, key, &anchor, button);
    return true;
}

std::string CSkinLayout::FireMenuEvent(QWidget* window, int command)
{
    const std::string name = GetMenuItemText(window, command);
    FireEvent(window, "+mn: " + name, nullptr, nullptr);
    return name;
}

void CSkinLayout::FireEvent(QWidget* window, const std::string& key, const QRect* anchor, CxSkinButton2* button)
{
    if (!m_loaded)
        return;
    // Showing and hiding goes over all dialogs; menus and radio groups concern only the dialog
    // whose window fired the event.
    for (SkinDialog& dialog : m_dialogs) {
        if (dialog.window) {
            if (EventListMatches(key, dialog.showNames)) {
                // A hide list containing the whole show list makes the key a switch: "List" in
                // both flips the visibility. Otherwise the show list wins over the hide list.
                const bool toggles = dialog.hideNames.find(dialog.showNames) != std::string::npos;
                dialog.window->setVisible(toggles ? !dialog.window->isVisible() : true);
            } else if (EventListMatches(key, dialog.hideNames)) {
                dialog.window->hide();
            }
        }
        if (!window || dialog.window.data() != window)
            continue;
        if (anchor) {
            for (const SkinMenu& menu : dialog.menus.Menus()) {
                if (EventListMatches(key, menu.buttonName))
                    PopupMenu(dialog, menu, *anchor);
            }
        }
        if (button && button->GetRadioGroup() >= 0) {
            const int group = button->GetRadioGroup();
            // The group number is the index where the walk starts, and it ends at the first button
            // of another group, so members have to be adjacent. With buttons 2 to 4 in group 2,
            // pressing 3 clears 2 and 4 if they are enabled.
            for (size_t k = static_cast<size_t>(group);
                 k < dialog.buttons.size() && dialog.buttons[k]->GetRadioGroup() == group; ++k)
                dialog.buttons[k]->SetCheck(dialog.buttons[k].get() == button);
        }
    }
}
