// The stored settings reach the running program's play state.

#include "ProgramSteps.h"
#include "ViewerProgram.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace qarn::test {
namespace {

constexpr const char* kOptionsKey = "Software\\QarnTech\\QarnViewer\\Options";

struct StoredCase {
    const char* name;
    std::optional<uint32_t> bufTime;   // profile "Options"
    const char* drawing;                // factory settings; null: missing
    const char* oneChannelStyle;
    const char* iniOneChannelStyle;     // "Viewer.ini"
    const char* checkChangeVolume;      // the user's filter key
    const char* changeVolume;
    const char* expected;               // the play state's values
};

const StoredCase kCases[] = {
    {"none", std::nullopt, nullptr, nullptr, nullptr, nullptr, nullptr,
        "bufTime=4 drawing=0 oneChannel=1 volume=10000"},
    {"all", 7, "0", "1", nullptr, "1", "5000", "bufTime=7 drawing=1 oneChannel=0 volume=5000"},
    // The ini file's style counts only without the machine's; a volume
    // without its switch is ignored; "1" draws nothing new.
    {"ini", std::nullopt, "1", nullptr, "1x", nullptr, "5000",
        "bufTime=4 drawing=0 oneChannel=0 volume=10000"},
    // A stored volume beyond the slider is brought within it.
    {"beyond", std::nullopt, "yes", "0", nullptr, "1", "250000",
        "bufTime=4 drawing=1 oneChannel=1 volume=10000"},
};

TEST(ProgramSettings, StoredSettingsReachThePlayState)
{
    for (const StoredCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ViewerProgram viewer(std::string("set-") + c.name); // short: a socket path is short
        if (c.bufTime) {
            ASSERT_TRUE(viewer.UserStore().SetDword(kOptionsKey, "BufTime", *c.bufTime));
        }
        if (c.drawing) {
            ASSERT_TRUE(viewer.SetFactorySetting("QarnTech\\FactoryDefault", "ViewerOptionDrawing", c.drawing));
        }
        if (c.oneChannelStyle) {
            ASSERT_TRUE(viewer.SetFactorySetting("QarnTech\\FactoryDefault", "ViewerOption1chStyle", c.oneChannelStyle));
        }
        if (c.iniOneChannelStyle) {
            const std::filesystem::path folder = viewer.DriveC() / "Program Files" / "Norvat" / "Viewer";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "Viewer.ini") << "[QarnViewer]\nViewerOption1chStyle=" << c.iniOneChannelStyle << "\n";
        }
        if (c.checkChangeVolume) {
            ASSERT_TRUE(viewer.SetUserSetting("Qarn\\Filter", "CheckChangeVolume", c.checkChangeVolume));
        }
        if (c.changeVolume) {
            ASSERT_TRUE(viewer.SetUserSetting("Qarn\\Filter", "ChangeVolume", c.changeVolume));
        }
        ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer));
        EXPECT_EQ(viewer.Ask("probe playOptions"), c.expected);
        EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
    }
}

} // namespace
} // namespace qarn::test

namespace qarn::test {
namespace {

// The OEM edition ("Kelvane" in "Viewer.ini") reaches the video windows:
// they write the date and time in one place at the bottom and no counter,
// so the bottom strip of the same picture differs from the own edition's.
TEST(ProgramSettings, TheOemEditionPlacesTheOverlayTexts)
{
    std::map<bool, QImage> strips;
    for (const bool oem : {false, true}) {
        SCOPED_TRACE(oem ? "oem" : "own");
        ViewerProgram viewer(oem ? "oem" : "own");
        ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
        const std::filesystem::path folder = viewer.DriveC() / "Program Files" / "Norvat" / "Viewer";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Viewer.ini") << "[QarnViewer]\nKelvane=" << (oem ? "Kelvane" : "Kelvane2") << "\n";
        ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", "09:00:40", "01"}));
        ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
        ASSERT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
        const std::filesystem::path shot = viewer.Grab(oem ? "video_oem" : "video_own", "video1");
        ASSERT_FALSE(shot.empty());
        const QImage image(QString::fromStdString(shot.string()));
        ASSERT_GT(image.height(), 40);
        strips[oem] = image.copy(0, image.height() - 24, image.width(), 24);
        EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
    }
    EXPECT_EQ(strips[false].size(), strips[true].size());
    EXPECT_NE(strips[false], strips[true]);
}

} // namespace
} // namespace qarn::test
