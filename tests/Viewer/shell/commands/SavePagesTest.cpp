/*
 * Checks which pages the save sheet offers for different settings files, written one by one to a
 * temporary folder.
 */
#include "Viewer/shell/commands/SavePages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace qarn::commands {
namespace {

TEST(SavePages, ClipPageLeftOutOnlyWhenSavingAsMpegIsDisabled)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qarn_save_pages_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<SavePage> all{SavePage::OwnFormat, SavePage::StillImage, SavePage::Clip};
    const std::vector<SavePage> noClip{SavePage::OwnFormat, SavePage::StillImage};
    // Only the value 1 in the viewer's own section removes the clip page, with or without spaces
    // around it. Any other value, another section or a missing file leaves all three pages.
    const struct {
        const char* ini; // nullptr: no file
        std::vector<SavePage> pages;
    } cases[] = {
        {nullptr, all},
        {"[QarnViewer]\nDisableSaveAsMPEG=1\n", noClip},
        {"[QarnViewer]\nDisableSaveAsMPEG = 1 \n", noClip},
        {"[QarnViewer]\nDisableSaveAsMPEG=0\n", all},
        {"[QarnViewer]\nDisableSaveAsMPEG=yes\n", all},
        {"[Other]\nDisableSaveAsMPEG=1\n", all},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name for each case keeps one case's settings from reaching the next, and lets the
        // first case find no file.
        const std::filesystem::path ini = folder / ("viewer" + std::to_string(n++) + ".ini");
        if (c.ini != nullptr) {
            std::ofstream(ini) << c.ini;
        }
        EXPECT_EQ(SaveSheetPages(ini), c.pages) << (c.ini ? c.ini : "no file");
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace qarn::commands
