// QarnViewer's backup driven in the built program as a person would: the
// sample day on C:, a folder standing for a USB drive as the removable E:,
// a pseudo-drive writing an image file as the burner F:, and the recorder
// probe's lock file present so CD_Backup is offered. The dialog's widgets
// are found by their control ids.

#include "IsoImageReader.h"
#include "ProgramSteps.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace qarn::test {
namespace {

// Rows of the dialog's lists are this many pixels high with the offscreen
// platform's default font; a click lands in the middle of a row.
constexpr int kRowHeight = 14;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every regular file below `root`, by its path below it in lower case.
std::map<std::string, fs::path> FilesBelow(const fs::path& root)
{
    std::map<std::string, fs::path> files;
    if (!fs::exists(root))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[Lower(fs::relative(entry.path(), root).generic_string())] = entry.path();
    return files;
}

class BackupProgram : public ::testing::Test {
protected:
    BackupProgram() : viewer("bk")
    {
        usb = viewer.Folder() / "USB";
        dvd = viewer.Folder() / "DVD";
        disc = viewer.Folder() / "disc.iso";
        fs::create_directories(usb);
        fs::create_directories(dvd);
        viewer.SetEnvironment("QARN_DRIVES",
            QString::fromStdString("C=" + viewer.DriveC().string() + ";E=" + usb.string() + ",2;F=" + dvd.string() +
                                   ",5,stdio:" + disc.string()));
    }

    // The sample day, the recorder running, the program up and the backup
    // dialog open on the view's day, 5 January 2024, from its CD_Backup button.
    // `bigGb`: a recording of that many gigabytes more (sparse: it takes no
    // room on C:), large enough that its copy is still running when the
    // progress window offers Cancel.
    void OpenBackupOnTheSampleDay(int bigGb = 0)
    {
        ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
        if (bigGb > 0) {
            std::ofstream out(BigRecording(), std::ios::binary);
            out.seekp(std::streamoff(bigGb) << 30);
            out.put('x');
        }
        const fs::path lock = viewer.Folder() / "recorder.lock";
        ASSERT_TRUE(WriteFile(lock, ""));
        ASSERT_TRUE(viewer.UserStore().SetString("Software\\QarnTech\\Qarn", "RecorderProbe", lock.string()));
        // The start line sets the pickers; Search shows the day.
        ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", "09:00:10", "01"}));
        ASSERT_EQ(viewer.Ask("click 1033"), "ok");
        ASSERT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
        ASSERT_TRUE(viewer.WaitFor("enabled 1101", "1")) << "the recorder runs: CD_Backup is offered";
        ASSERT_EQ(viewer.Ask("click 1101"), "ok");
        ASSERT_TRUE(viewer.WaitFor("find 1079", "1"));
        EXPECT_EQ(viewer.Ask("enabled 1101"), "0") << "the view waits while the dialog is open";
        ASSERT_TRUE(viewer.WaitFor("enabled 1079", "1")) << "the view's day's cameras are listed";
    }

    // Cameras 1 to 4, the hour 09:00 and a destination typed into the path.
    void ChooseCamerasHourAndDestination(const std::string& destination)
    {
        for (int row = 0; row < 4; ++row)
            ASSERT_EQ(viewer.Ask("clickat 1079 30 " + std::to_string(row * kRowHeight + kRowHeight / 2)), "ok");
        ASSERT_TRUE(viewer.WaitFor("enabled 1075", "1")) << "hours are offered once cameras are chosen";
        // Both lines of the hour: 09:00 and the d files' 09:00D.
        for (int row = 0; row < 2; ++row)
            ASSERT_EQ(viewer.Ask("clickat 1075 30 " + std::to_string(row * kRowHeight + kRowHeight / 2)), "ok");
        ASSERT_TRUE(viewer.WaitFor("enabled Save", "1"));
        ASSERT_NO_FATAL_FAILURE(TypeDestination(destination));
    }

    void TypeDestination(const std::string& destination)
    {
        ASSERT_EQ(viewer.Ask("clear 1109"), "ok");
        ASSERT_EQ(viewer.Ask("type 1109 " + destination), "ok");
        ASSERT_TRUE(viewer.WaitFor("text 1109", destination)) << viewer.Ask("text 1109");
    }

    // Presses Save and answers the box that ends the copy; its text.
    std::string SaveAndAnswer()
    {
        if (viewer.Ask("click Save") != "ok")
            return "<no save>";
        if (viewer.WaitForModal(120000).empty())
            return "<no box>";
        const std::string text = viewer.Ask("text qt_msgbox_label");
        viewer.Ask("click OK");
        viewer.WaitForNoModal();
        return text;
    }

    fs::path BigRecording() const { return viewer.DriveC() / "QarnTech" / "Qarn" / "20240105" / "09500000.qsf"; }

    // The day's archive files and logs on C:, by their path below the drive.
    std::map<std::string, fs::path> Sources() const { return FilesBelow(viewer.DriveC() / "QarnTech"); }

    ViewerProgram viewer;
    fs::path usb;
    fs::path dvd;
    fs::path disc;
};

TEST_F(BackupProgram, CopiesTheDayToAUsbFolderAndBurnsItToADisc)
{
    ASSERT_NO_FATAL_FAILURE(OpenBackupOnTheSampleDay());
    ASSERT_NO_FATAL_FAILURE(ChooseCamerasHourAndDestination("E:\\"));
    EXPECT_NE(viewer.Ask("text 1090"), "0") << "the selection has a size";
    EXPECT_FALSE(viewer.Grab("backup_program_chosen", "354").empty());
    EXPECT_EQ(SaveAndAnswer(), "Copying completed.");

    // Every recording, index, camera log and day log reads back byte for
    // byte from E:\qarntech\...
    const std::map<std::string, fs::path> sources = Sources();
    const std::map<std::string, fs::path> copies = FilesBelow(usb / "qarntech");
    std::map<std::string, int> kinds;
    for (const auto& [name, copy] : copies) {
        const auto source = sources.find(name);
        ASSERT_NE(source, sources.end()) << "copied from nowhere: " << name;
        EXPECT_EQ(ReadFile(copy), ReadFile(source->second)) << name;
        EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(source->second)) << name;
        ++kinds[name.substr(name.size() - 3)];
    }
    size_t recordings = 0;
    for (const auto& [name, source] : sources)
        if (name.rfind("qarn/20240105/", 0) == 0 && name.ends_with(".qsf"))
            ++recordings;
    EXPECT_EQ(static_cast<size_t>(kinds["qsf"]), recordings) << "every recording of the day's hour 09";
    EXPECT_GT(kinds["inx"], 0);
    EXPECT_GT(kinds["log"], 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(usb))
        EXPECT_EQ(entry.path().filename().string().find(".qarntmp"), std::string::npos) << entry.path();

    // The same choice again: nothing left to copy.
    ASSERT_NO_FATAL_FAILURE(ChooseCamerasHourAndDestination("E:\\"));
    EXPECT_EQ(SaveAndAnswer(), "Selected files are already copied.");

    // The same choice (still selected) to the disc in F:, read back from
    // the image.
    ASSERT_NO_FATAL_FAILURE(TypeDestination("F:\\"));
    EXPECT_EQ(SaveAndAnswer(), "Copying completed.");
    IsoReader image(disc);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.VolumeId(), "Backup");
    for (const auto& [name, copy] : copies)
        EXPECT_EQ(image.Read("/qarntech/" + name), ReadFile(copy)) << name;
    EXPECT_FALSE(viewer.Grab("backup_program_after_burn", "354").empty());

    // Close: the view's CD_Backup comes back.
    ASSERT_EQ(viewer.Ask("click Close"), "ok");
    EXPECT_TRUE(viewer.WaitFor("enabled 1101", "1")) << "CD_Backup is offered again";
    EXPECT_EQ(viewer.Ask("find 1079"), "0");
    EXPECT_FALSE(viewer.Grab("backup_program_view_after_close").empty());
    // The burner library leaves the program's own end on SIGTERM alone.
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

TEST_F(BackupProgram, CancelledCopyLeavesNoFileLookingWhole)
{
    ASSERT_NO_FATAL_FAILURE(OpenBackupOnTheSampleDay(4));
    ASSERT_NO_FATAL_FAILURE(ChooseCamerasHourAndDestination("E:\\"));
    ASSERT_EQ(viewer.Ask("click Save"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find 1386", "1", 60000))
        << "the progress window offers Cancel; modal: " << viewer.Ask("modal") << " " << viewer.Ask("text qt_msgbox_label")
        << viewer.Grab("backup_program_no_progress", "354");
    EXPECT_FALSE(viewer.Grab("backup_program_progress", "BackupProgress").empty());
    ASSERT_EQ(viewer.Ask("click 1386"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find 1386", "0", 60000)) << "the progress window goes";
    ASSERT_TRUE(viewer.WaitFor("enabled 1079", "1", 60000)) << "the dialog is free again";
    EXPECT_EQ(viewer.Ask("modal"), "") << viewer.Ask("text qt_msgbox_label");

    // Whole files stay, the big one in progress and its temporary copy are gone.
    const std::map<std::string, fs::path> sources = Sources();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(usb)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = Lower(fs::relative(entry.path(), usb / "qarntech").generic_string());
        const auto source = sources.find(name);
        ASSERT_NE(source, sources.end()) << "a file not copied whole: " << entry.path();
        EXPECT_EQ(fs::file_size(entry.path()), fs::file_size(source->second)) << name;
    }
    EXPECT_FALSE(fs::exists(usb / "qarntech" / "qarn" / "20240105" / "09500000.qsf"));
    fs::remove(BigRecording());
    EXPECT_EQ(viewer.Stop(), 0);
}

} // namespace
} // namespace qarn::test
