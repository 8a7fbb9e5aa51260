/*
 * Decides which option tabs appear, when a slider notification sets the volume, and what a click
 * on the CD search box leads to, with the outside effects going through CdSearchServices.
 */
#include "Viewer/shell/view/OptionSheet.h"

namespace qarn::view {

std::vector<OptionTab> OptionTabsOf(bool skin)
{
    std::vector<OptionTab> tabs;
    if (!skin) {
        tabs.push_back({OptionPage::SetupPassword, 63131, "Setup Password"});
    }
    tabs.push_back({OptionPage::AddPrinter, 63132, "Add Printer"});
    tabs.push_back({OptionPage::SearchOption, 63140, "Search Option"});
    tabs.push_back({OptionPage::VolumeControl, 63209, "Volume Control"});
    return tabs;
}

std::optional<int> VolumeFromSlider(int code, int position)
{
    if (code != kSliderEndTracking) {
        return std::nullopt;
    }
    return position;
}

CdSearchState OnCdSearchClicked(bool ticked, bool runFromBackup, CdSearchServices& services)
{
    CdSearchState state;
    if (runFromBackup) {
        // Returns the default state: box unticked, no drive letters, and an empty flag, so the
        // caller's search setting stays as it was.
        services.Refuse(kCdSearchFromUsb);
        return state;
    }
    if (!ticked) {
        state.searchAllDrives = false;
        services.WriteCdSearch("0");
        return state;
    }
    state.checked = true;
    state.searchAllDrives = true;
    // The setting is written before the disc is checked and taken back with "0" when no media is
    // ready. The drive letters stay in the result either way.
    services.WriteCdSearch("1");
    state.cdDrives = services.CdDriveLetters();
    if (!services.MediaReady(state.cdDrives)) {
        state.checked = false;
        state.searchAllDrives = false;
        services.WriteCdSearch("0");
    }
    return state;
}

} // namespace qarn::view
