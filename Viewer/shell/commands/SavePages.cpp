/*
 * Builds the page list afresh from the setting on each call; any value other than exactly "1"
 * keeps the clip page.
 */
#include "Viewer/shell/commands/SavePages.h"

#include "Platform/Profile.h"

namespace qarn::commands {

std::vector<SavePage> SaveSheetPages(const std::filesystem::path& viewerIni)
{
    std::vector<SavePage> pages{SavePage::OwnFormat, SavePage::StillImage};
    if (platform::profile::ReadOr(viewerIni, "QarnViewer", "DisableSaveAsMPEG", "0") != "1") {
        pages.push_back(SavePage::Clip);
    }
    return pages;
}

} // namespace qarn::commands
