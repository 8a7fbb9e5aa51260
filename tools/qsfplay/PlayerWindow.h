#pragma once

// The video windows the player can give its channels, chosen by name: what a
// window is made with and the factory of each kind.

#include "Platform/Clock.h"
#include "Viewer/playback/engine/UiThread.h"
#include "Viewer/playback/engine/VideoWindow.h"
#include "Viewer/state/DisplayResources.h"
#include "Viewer/state/PlayState.h"
#include "Viewer/state/ViewServices.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

namespace qarn::engine {
class PlaybackEngine;
}

namespace qarn::qsfplay {

struct PlayerWindowContext {
    int channel = 0;
    const PlayState* playState = nullptr;
    const std::atomic<int>* paceAdjustment = nullptr;
    qarn::platform::Clock* clock = nullptr;
    // The engine whose site the window serves, the view it posts to and the
    // pictures and fonts it draws with, and the main thread's queue.
    qarn::engine::PlaybackEngine* engine = nullptr;
    qarn::engine::IUiThread* ui = nullptr;
    ViewServices* view = nullptr;
    DisplayResources* display = nullptr;
    // Each picture shown, on the thread that shows it and before it is drawn
    // (first = the first since decoding started).
    std::function<void(SlotTime time, bool first)> shown;
    // The window holds after a picture until the channel resumes or steps.
    std::function<void()> held;
};

using PlayerWindowFactory = std::function<std::unique_ptr<qarn::engine::IVideoWindow>(PlayerWindowContext context)>;

// "headless": every frame handed over counts as a picture; "decode": each
// frame goes through a NorvatCodec session first. Null for another name.
PlayerWindowFactory PlayerWindowNamed(std::string_view name);

} // namespace qarn::qsfplay
