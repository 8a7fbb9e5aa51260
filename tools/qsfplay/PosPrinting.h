#pragma once

// The point-of-sale window of a qsfplay channel: the reader of the
// recorder's point-of-sale files with a list that prints each line it
// selects ("pos <channel> <line>"). When its first line is shown the channel
// counts as open ("first <channel> pos") and is told the play mode, as the
// view does for a channel whose first picture arrived.

#include "Viewer/playback/engine/PlaybackEngine.h"

#include <iosfwd>
#include <memory>

namespace qarn::qsfplay {

std::unique_ptr<engine::IPosWindow> MakePrintingPosWindow(
    engine::PlaybackEngine& engine, int channel, engine::IUiThread& ui, std::ostream& out);

} // namespace qarn::qsfplay
