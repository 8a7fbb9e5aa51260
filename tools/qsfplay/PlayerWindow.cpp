#include "tools/qsfplay/PlayerWindow.h"

#include "tools/qsfplay/HeadlessWindow.h"

namespace qarn::qsfplay {

PlayerWindowFactory PlayerWindowNamed(std::string_view name)
{
    const struct {
        std::string_view name;
        DecodePass pass;
    } kinds[] = {{"headless", CountFrames}, {"decode", DecodeFrames}};
    for (const auto& kind : kinds) {
        if (kind.name == name) {
            const DecodePass pass = kind.pass;
            return [pass](PlayerWindowContext context) -> std::unique_ptr<qarn::engine::IVideoWindow> {
                return std::make_unique<HeadlessWindow>(std::move(context), pass);
            };
        }
    }
    return nullptr;
}

} // namespace qarn::qsfplay
