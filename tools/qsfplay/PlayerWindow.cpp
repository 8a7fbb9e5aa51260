/*
 * Finds a window kind by name and returns its factory; both kinds build a HeadlessWindow and
 * differ only in the pass bound into it.
 */
#include "tools/qsfplay/PlayerWindow.h"

#include "tools/qsfplay/HeadlessWindow.h"

namespace qarn::qsfplay {

namespace {

PlayerWindowFactory HeadlessWith(DecodePass pass)
{
    return [pass = std::move(pass)](PlayerWindowContext context) -> std::unique_ptr<qarn::engine::IVideoWindow> {
        return std::make_unique<HeadlessWindow>(std::move(context), pass);
    };
}

} // namespace

// Another kind of window is one more line of this table.
PlayerWindowFactory PlayerWindowNamed(std::string_view name)
{
    const struct {
        std::string_view name;
        PlayerWindowFactory make;
    } kinds[] = {{"headless", HeadlessWith(CountFrames)}, {"decode", HeadlessWith(DecodeFrames)}};
    for (const auto& kind : kinds)
        if (kind.name == name)
            return kind.make;
    // An empty function, not one that returns null: callers must test it, since calling it throws.
    return nullptr;
}

} // namespace qarn::qsfplay
