// "Copy Video" in the running QarnViewer (default skin), driven through its
// test agent as a person would: the program shows camera 1 from 09:01,
// Partial_Save opens the sheet on "Copy Video" with the span 09:01 to 09:31
// around the view's time and camera 1 ticked; camera 1 is added and copied to the removable E:.
// On E: lie the cuts at both edges of the span with their index files, the
// rebuilt hour file and the day log; a second program whose drive C: is
// that copy plays camera 1 from 09:01.

#include "ProgramSteps.h"
#include "TestEnvironment.h"
#include "ViewerProgram.h"

#include "Viewer/playback/archive/HourIndex.h"

#include <gtest/gtest.h>

namespace qarn::test {
namespace {

namespace fs = std::filesystem;

// Starts the program at `at` showing camera `camera` alone, paused once its
// picture shows. Use under ASSERT_NO_FATAL_FAILURE.
void StartPaused(ViewerProgram& viewer, const QString& at, const QString& camera)
{
    ASSERT_TRUE(viewer.Start({"2024-01-05", at, camera})) << viewer.StandardError();
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1", 60000)) << viewer.Ask("modal");
    ASSERT_EQ(viewer.Ask("click Search"), "ok");
    ASSERT_TRUE(viewer.WaitUntil([&] { return viewer.Ask("probe shownChannels") != "0"; }, 60000))
        << viewer.Ask("modal");
    ASSERT_EQ(viewer.Ask("click Pause"), "ok");
}

TEST(ProgramCopyVideo, CameraOneCopiedToEAndPlayedFromTheCopy)
{
    ViewerProgram viewer("copy-video");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    const fs::path usb = viewer.Home() / "USB";
    fs::create_directories(usb);
    viewer.SetEnvironment("QARN_DRIVES",
                          QString::fromStdString("C=" + viewer.DriveC().string() + ";E=" + usb.string() + ",2"));
    // The recorder runs (its probe, a lock file, exists): Partial_Save is offered.
    const fs::path lock = viewer.Home() / "recorder.lock";
    ASSERT_TRUE(WriteFile(lock, ""));
    ASSERT_TRUE(viewer.UserStore().SetString("Software\\QarnTech\\Qarn", "RecorderProbe", lock.string()));
    ASSERT_NO_FATAL_FAILURE(StartPaused(viewer, "09:01:00", "01"));
    ASSERT_TRUE(viewer.WaitFor("enabled Partial_Save", "1"));
    ASSERT_EQ(viewer.Ask("click Partial_Save"), "ok");
    // No burner on this machine: the page's burner set-up says so.
    ASSERT_TRUE(viewer.WaitFor("text qt_msgbox_label", "No Drives/Burners found")) << viewer.Ask("modal");
    ASSERT_EQ(viewer.Ask("click OK"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Copy Video to CD")) << viewer.Ask("modal");
    ASSERT_TRUE(viewer.WaitFor("find ADD", "1"));

    // The page ticks the camera the view shows, and only that one.
    EXPECT_EQ(viewer.Ask("checked Camera_1"), "1");
    EXPECT_EQ(viewer.Ask("checked Camera_2"), "0");
    ASSERT_EQ(viewer.Ask("click ADD"), "ok");
    // The opening span: the view's minute and half an hour after it.
    ASSERT_TRUE(viewer.WaitFor("text 1389", "Camera 1: 01/05/2024 09:01 - 01/05/2024 09:31", 60000))
        << viewer.Ask("text 1389") << " / " << viewer.Ask("modal");
    ASSERT_TRUE(viewer.WaitFor("enabled Start_Backup", "1", 60000));
    EXPECT_NE(viewer.Ask("text 1404"), "0") << "Required";
    // The removable E: is the first location (no burner; then "Network...").
    EXPECT_NE(viewer.Ask("text 1405"), "0") << "Available";
    EXPECT_FALSE(viewer.Grab("copy_video_page").empty());
    ASSERT_EQ(viewer.Ask("click Start_Backup"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Viewer", 120000)) << viewer.Ask("modal");
    EXPECT_EQ(viewer.Ask("text qt_msgbox_label"), "Copying completed.");
    ASSERT_EQ(viewer.Ask("click OK"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Copy Video to CD"));
    ASSERT_TRUE(viewer.WaitFor("enabled Cancel", "1", 60000));
    ASSERT_EQ(viewer.Ask("click Cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();

    // On E:: camera 1's two recordings cut to the span, named by their new
    // start, each with its index file; its hour file and the day log.
    const fs::path day = usb / "QarnTech" / "Qarn" / "20240105";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(day))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 4u) << testing::PrintToString(names);
    // Sorted: each cut's index file, then the cut.
    EXPECT_TRUE(names[1].starts_with("0901") && names[1].ends_with(".qsf")) << names[1];
    EXPECT_TRUE(names[3].starts_with("0930") && names[3].ends_with(".qsf")) << names[3];
    for (const std::string& name : names)
        EXPECT_EQ(name.substr(6, 2), "00") << name << ": camera 1's digits";
    const fs::path original = viewer.DriveC() / "QarnTech" / "Qarn" / "20240105";
    auto originalOf = [&](const std::string& hhmm) {
        for (const auto& entry : fs::directory_iterator(original)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(hhmm) && name.substr(6) == "00.qsf")
                return entry.path();
        }
        return fs::path();
    };
    for (const auto& [cut, from] : {std::pair{names[1], "0900"}, std::pair{names[3], "0930"}}) {
        const fs::path whole = originalOf(from);
        ASSERT_FALSE(whole.empty()) << from;
        EXPECT_GT(fs::file_size(day / cut), 0u) << cut;
        EXPECT_LT(fs::file_size(day / cut), fs::file_size(whole)) << cut << ": a cut is shorter than " << whole;
    }
    const auto records =
        qarn::playback::ParseHourIndex(ReadFile(usb / "QarnTech" / "Log" / "2024010500.RSF"));
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.front().flagsA & qarn::playback::kIndexFileStart);
    EXPECT_EQ(records.back().flagsA, qarn::playback::kIndexFileEnd);
    EXPECT_LE(records.back().time, 93100);
    EXPECT_TRUE(fs::exists(usb / "QarnTech" / "Log" / "20240105.LOG"));
    EXPECT_FALSE(fs::exists(viewer.DriveC() / "Temp")) << "the staging root is cleaned";

    // The copy is an archive: a program whose C: is E:'s copy plays camera
    // 1 from 09:01.
    ViewerProgram reader("copy-video-read");
    fs::create_directories(reader.DriveC());
    fs::copy(usb / "QarnTech", reader.DriveC() / "QarnTech", fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(StartPaused(reader, "09:01:10", "01"));
    ASSERT_TRUE(reader.WaitUntil([&] { return reader.Ask("probe tiles").starts_with("0=09:01:"); }))
        << reader.Ask("probe tiles");
    EXPECT_FALSE(reader.Grab("copy_video_played").empty());
    EXPECT_EQ(reader.Stop(), 0) << reader.StandardError();
}

} // namespace
} // namespace qarn::test
