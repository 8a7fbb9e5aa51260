// The skin reader on arbitrary text: the first byte picks the channel
// limit, the rest is the file. Every kind is read for the empty filter and
// for each dialog the file names, as the layout does.
#include "Viewer/skin/model/SkinManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char* kKinds[] = { "Dialog", "image", "button", "Slider", "TextOut", "Rect", "Indicator", "Title",
    "main_title", "VindexSearch", "MenuGroup", "SubMenu" };

void ReadAll(CSkinManager& manager)
{
    for (const char* kind : kKinds) {
        manager.GetElements(kind);
        for (const SkinButtonRecord& button : manager.Records().buttons) {
            if (button.radioGroup >= static_cast<int>(manager.Records().buttons.size()))
                __builtin_trap();
        }
    }
    manager.FreeElements();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int channelLimit = static_cast<int>(data[0] % 34) - 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CSkinManager manager;
    std::string error;
    if (!manager.LoadText(error, text, "", channelLimit, -1, -1))
        return 0;
    manager.ReadInitialize();
    std::string value;
    manager.FindString("Title", value);
    manager.GetElements("Dialog");
    std::vector<std::string> dialogs;
    for (const SkinDialogRecord& dialog : manager.Records().dialogs)
        dialogs.push_back(dialog.name);
    ReadAll(manager);
    for (const std::string& dialog : dialogs) {
        manager.LoadText(error, text, dialog, channelLimit, -1, -1);
        ReadAll(manager);
    }
    return 0;
}
