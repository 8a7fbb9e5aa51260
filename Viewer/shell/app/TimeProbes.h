#pragma once
// Probes of the test agent about moving through time: what each shown tile
// holds (its picture's time and the time label drawn over it, with the
// picture saved beside the agent's socket) and the speed text shown.

#include <filesystem>
#include <functional>
#include <string>

namespace qarn::shell {
class ProgramAgent;
}
namespace qarn::viewqt {
class CViewerView;
}

namespace qarn::shell {

// "tiles": "<channel>=<picture time as HH:MM:SS.mmm>|<label>" of every
// visible window that holds a picture, ';'-separated, in channel order; each
// picture goes to <pictureFolder>/tile<channel>.png. "speedText": the
// speed text shown.
void AddTimeProbes(ProgramAgent& agent, viewqt::CViewerView& view, const std::filesystem::path& pictureFolder,
    std::function<std::string()> speedText);

} // namespace qarn::shell
