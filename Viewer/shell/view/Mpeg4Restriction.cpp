#include "Viewer/shell/view/Mpeg4Restriction.h"

namespace qarn::view {
namespace {

int FirstOpenMpeg4Channel(IViewSiteTable& sites)
{
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        if (site.IsOpen() && site.IsMpeg4()) {
            return n;
        }
    }
    return -1;
}

} // namespace

Mpeg4Restriction DecideMpeg4Restriction(IViewSiteTable& sites, int screenMode, const Mpeg4Inputs& inputs)
{
    Mpeg4Restriction restriction;
    const bool smallComputer = inputs.physicalMemory != 0 && inputs.physicalMemory <= kSmallComputerMemory;
    const int mpeg4Channel = FirstOpenMpeg4Channel(sites);
    if (!smallComputer || (mpeg4Channel < 0 && !inputs.mpeg4Recorder)) {
        return restriction;
    }
    restriction.restrict9And16 = true;
    if (screenMode > 4) {
        // With the recorder's encoder alone no MPEG-4 channel is open: the
        // four tiles start at the selected channel.
        restriction.fourTilesFrom = mpeg4Channel >= 0 ? mpeg4Channel : inputs.selectedChannel;
    }
    return restriction;
}

} // namespace qarn::view
