// Partial_Save in the running QarnViewer (default skin), driven through its
// test agent as a person would: five JPEG stills of camera 1 burnt onto the
// disc in the burner F: (a pseudo-drive writing an image file, read back
// here) and a clip of camera 1, whose MPEG-4 video the ".MPG" export warns
// about and refuses; stills of camera 3, whose recordings ask for their
// password; a clip of camera 2 on the removable E:. The camera is the one
// the view shows alone (the start line's channel), which the pages
// preselect.

#include <cstdint> // before the image reader's libisofs

#include "IsoImageReader.h"
#include "ProgramSteps.h"
#include "TestEnvironment.h"
#include "ViewerProgram.h"

#include <QImage>

#include <array>
#include <functional>

#include <gtest/gtest.h>

namespace qarn::test {
namespace {

namespace fs = std::filesystem;

// The text of the message box the program shows, once it shows one; the
// box is closed with OK.
std::string TakeMessageBox(ViewerProgram& viewer)
{
    if (!viewer.WaitFor("modal", "Viewer", 120000))
        return "<no box; modal: " + viewer.Ask("modal") + ">";
    const std::string text = viewer.Ask("text qt_msgbox_label");
    viewer.Ask("click OK");
    viewer.WaitUntil([&] { return viewer.Ask("modal") != "Viewer"; });
    return text;
}

// Chooses a drive root in the open folder picker.
void PickFolder(ViewerProgram& viewer, const std::string& letter)
{
    ASSERT_TRUE(viewer.WaitUntil([&] { return viewer.Ask("modal") != "Copy Video to CD"; }));
    ASSERT_EQ(viewer.Ask("type @QTreeWidget " + letter), "ok");
    ASSERT_EQ(viewer.Ask("click OK"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Copy Video to CD"));
}

// Waits for the end of a page's export and its pause.
bool PageUsableAgain(ViewerProgram& viewer)
{
    return viewer.WaitFor("enabled Cancel", "1", 120000);
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The program on the sample day (camera 3 protected by "1234"), E: a USB
// folder and F: a DVD burner writing `disc`, showing `camera` alone at
// 09:00:30, paused, with the sheet "Copy Video to CD" open. Use under
// ASSERT_NO_FATAL_FAILURE.
void OpenSheet(ViewerProgram& viewer, const std::string& camera, const std::function<void()>& afterArchive = {})
{
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    if (afterArchive) {
        ASSERT_NO_FATAL_FAILURE(afterArchive());
    }
    const fs::path usb = viewer.Home() / "USB";
    const fs::path dvd = viewer.Home() / "DVD";
    fs::create_directories(usb);
    fs::create_directories(dvd);
    viewer.SetEnvironment("QARN_DRIVES", QString::fromStdString("C=" + viewer.DriveC().string() + ";E=" +
                                                                usb.string() + ",2;F=" + dvd.string() +
                                                                ",5,stdio:" + (viewer.Home() / "disc.iso").string()));
    // The recorder runs (its probe, a lock file, exists): Partial_Save is offered.
    const fs::path lock = viewer.Home() / "recorder.lock";
    ASSERT_TRUE(WriteFile(lock, ""));
    ASSERT_TRUE(viewer.UserStore().SetString("Software\\QarnTech\\Qarn", "RecorderProbe", lock.string()));
    ASSERT_TRUE(viewer.Start({"2024-01-05", "09:00:30", QString::fromStdString(camera)}));
    // A protected camera asks for its password before the view shows it.
    auto untilOrPassword = [&](const std::function<bool()>& done) {
        for (int asked = 0; asked < 3; ++asked) {
            ASSERT_TRUE(viewer.WaitUntil([&] { return done() || viewer.Ask("find videoEdit") == "1"; }, 60000))
                << viewer.Ask("modal");
            if (done())
                return;
            ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
        }
    };
    ASSERT_NO_FATAL_FAILURE(untilOrPassword([&] { return viewer.Ask("probe ready") == "1"; }));
    ASSERT_EQ(viewer.Ask("click Search"), "ok");
    ASSERT_NO_FATAL_FAILURE(untilOrPassword([&] { return viewer.Ask("probe shownChannels") != "0"; }));
    ASSERT_EQ(viewer.Ask("click Pause"), "ok");
    ASSERT_TRUE(viewer.WaitFor("enabled Partial_Save", "1"));
    ASSERT_EQ(viewer.Ask("click Partial_Save"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Copy Video to CD")) << viewer.StandardError();
    // The still-image page, the sheet's second tab.
    ASSERT_EQ(viewer.Ask("clickat @QTabBar 150 10"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find 1066", "1"));
}

std::vector<fs::path> SavedOnE(ViewerProgram& viewer, const std::string& ending)
{
    std::vector<fs::path> files;
    for (const fs::path& f : FilesIn(viewer.Home() / "USB" / "QarnTech" / "5-1-2024"))
        if (f.filename().string().ends_with(ending))
            files.push_back(f);
    return files;
}

// Marks camera 1's MPEG-4 recordings as the kind whose bare stream the
// ".MPG" export refuses ({C2D4878E-CCC6-461C-9D08-C5C5CD2A7FB2}, MPEG-4
// video as well): the video property's coding in each file's header.
void MarkCameraOneAsMpeg4Kind(ViewerProgram& viewer)
{
    auto bytesOf = [](uint32_t d1, uint16_t d2, uint16_t d3, std::array<uint8_t, 8> d4) {
        std::string b;
        for (int i = 0; i < 4; ++i)
            b += char((d1 >> (8 * i)) & 0xFF);
        for (uint16_t v : {d2, d3})
            b += {char(v & 0xFF), char(v >> 8)};
        for (uint8_t v : d4)
            b += char(v);
        return b;
    };
    const std::string plain = bytesOf(0x19278EB5, 0x7054, 0x4D32, {0xB9, 0x54, 0x0A, 0x36, 0x65, 0xEF, 0xFB, 0x16});
    const std::string warned = bytesOf(0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2});
    int marked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(viewer.DriveC() / "QarnTech"))
        if (entry.path().extension() == ".qsf" || entry.path().extension() == ".QSF") {
            std::string bytes = ReadFile(entry.path());
            const size_t at = bytes.find(plain);
            if (at == std::string::npos || at > 4096)
                continue;
            bytes.replace(at, plain.size(), warned);
            ASSERT_TRUE(WriteFile(entry.path(), bytes));
            ++marked;
        }
    ASSERT_GT(marked, 0);
}

TEST(ProgramPartialSave, StillsBurntToTheDiscAndTheMpeg4Warning)
{
    ViewerProgram viewer("partial-save-disc");
    ASSERT_NO_FATAL_FAILURE(OpenSheet(viewer, "01", [&] { MarkCameraOneAsMpeg4Kind(viewer); }));
    EXPECT_EQ(viewer.Ask("text 1105"), "F:\\") << "the disc burner is chosen";
    EXPECT_EQ(viewer.Ask("enabled 1087"), "1") << "a disc burner: formatting is offered";
    ASSERT_EQ(viewer.Ask("clear qt_spinbox_lineedit"), "ok"); // the count's edit
    ASSERT_EQ(viewer.Ask("type qt_spinbox_lineedit 5"), "ok");
    ASSERT_TRUE(viewer.WaitFor("text qt_spinbox_lineedit", "5")) << viewer.Ask("text qt_spinbox_lineedit");
    EXPECT_FALSE(viewer.Grab("export_still_page").empty());
    ASSERT_EQ(viewer.Ask("click Start_Copying"), "ok");
    EXPECT_EQ(TakeMessageBox(viewer), "Copying completed.");
    ASSERT_TRUE(PageUsableAgain(viewer));

    IsoReader image(viewer.Home() / "disc.iso");
    ASSERT_TRUE(image.ok);
    for (int second = 30; second < 35; ++second) {
        const std::string name = "/QarnTech/5-1-2024/09-00-" + std::to_string(second) + ".000-01.jpg";
        const std::optional<std::string> bytes = image.Read(name);
        ASSERT_TRUE(bytes) << name;
        QImage still;
        ASSERT_TRUE(still.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size()), "JPG"));
        EXPECT_EQ(still.size(), QSize(176, 144 + 94)) << name << ": the picture over its band";
        if (second == 30)
            still.save(QString::fromStdString((fs::path(QARN_PROGRAM_SCREENSHOT_DIR) / "export_still_from_disc.png").string()));
    }

    // The clip page: camera 1's MPEG-4 video is not exported as ".MPG".
    ASSERT_EQ(viewer.Ask("clickat @QTabBar 300 10"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find 1069", "1"));
    ASSERT_EQ(viewer.Ask("click browse#1"), "ok");
    ASSERT_NO_FATAL_FAILURE(PickFolder(viewer, "E"));
    ASSERT_EQ(viewer.Ask("clear 1069"), "ok");
    ASSERT_EQ(viewer.Ask("type 1069 0"), "ok");
    ASSERT_EQ(viewer.Ask("clear 1067"), "ok");
    ASSERT_EQ(viewer.Ask("type 1067 1"), "ok");
    EXPECT_FALSE(viewer.Grab("export_clip_page").empty());
    ASSERT_EQ(viewer.Ask("click Start_Copying#1"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Viewer", 120000));
    EXPECT_FALSE(viewer.Grab("export_mpeg4_warning").empty());
    const std::string warning = TakeMessageBox(viewer);
    EXPECT_TRUE(warning.starts_with("Warning : If MPEG-4 video is exported to a .MPG file")) << warning;
    ASSERT_TRUE(PageUsableAgain(viewer));
    EXPECT_TRUE(SavedOnE(viewer, ".MPG").empty()) << "nothing written";

    ASSERT_EQ(viewer.Ask("click Cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

TEST(ProgramPartialSave, CameraThreeAsksItsPassword)
{
    ViewerProgram viewer("partial-save-password");
    ASSERT_NO_FATAL_FAILURE(OpenSheet(viewer, "03"));
    ASSERT_EQ(viewer.Ask("click browse"), "ok");
    ASSERT_NO_FATAL_FAILURE(PickFolder(viewer, "E"));
    ASSERT_EQ(viewer.Ask("text 1105"), "E:\\");
    ASSERT_EQ(viewer.Ask("clear qt_spinbox_lineedit"), "ok");
    ASSERT_EQ(viewer.Ask("type qt_spinbox_lineedit 3"), "ok");
    ASSERT_TRUE(viewer.WaitFor("text qt_spinbox_lineedit", "3"));
    ASSERT_EQ(viewer.Ask("click Start_Copying"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find videoEdit", "1")) << "the password is asked: " << viewer.Ask("modal");
    EXPECT_FALSE(viewer.Grab("export_camera3_password").empty());
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(PageUsableAgain(viewer));
    EXPECT_EQ(SavedOnE(viewer, "-03.jpg").size(), 3u);
    ASSERT_EQ(viewer.Ask("click Cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

TEST(ProgramPartialSave, ClipOfCameraTwoOnE)
{
    ViewerProgram viewer("partial-save-clip");
    ASSERT_NO_FATAL_FAILURE(OpenSheet(viewer, "02"));
    ASSERT_EQ(viewer.Ask("clickat @QTabBar 300 10"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find 1069", "1"));
    ASSERT_EQ(viewer.Ask("click browse#1"), "ok");
    ASSERT_NO_FATAL_FAILURE(PickFolder(viewer, "E"));
    ASSERT_EQ(viewer.Ask("clear 1069"), "ok");
    ASSERT_EQ(viewer.Ask("type 1069 0"), "ok");
    ASSERT_EQ(viewer.Ask("clear 1067"), "ok");
    ASSERT_EQ(viewer.Ask("type 1067 1"), "ok");
    ASSERT_EQ(viewer.Ask("click Start_Copying#1"), "ok");
    ASSERT_TRUE(PageUsableAgain(viewer));
    const std::vector<fs::path> clips = SavedOnE(viewer, "-02.MPG");
    ASSERT_EQ(clips.size(), 1u);
    const std::string stream = ReadFile(clips[0]);
    ASSERT_GT(stream.size(), 1000u);
    EXPECT_EQ(stream.substr(0, 4), std::string("\0\0\0\1", 4)) << "an H.264 stream";
    ASSERT_EQ(viewer.Ask("click Cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

// The form layout offers Partial_Save (1109) only to a program started with
// the parameter "1" or "2". The recorder runs in every case, so CD Backup
// (1101), enabled by the same refresh, shows when that refresh came. Started
// so, the button opens the save sheet.
TEST(ProgramPartialSave, FormLayoutOffersItOnlyWithAStartParameter)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool offered;
    };
    const Case cases[] = {
        {"form-save-none", {}, false},
        {"form-save-zero", {"0"}, false},
        {"form-save-one", {"1"}, true},
        {"form-save-two", {"/2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerProgram viewer(c.name);
        ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
        // A USB folder as E: and a DVD burner F:, whose pages find them.
        const fs::path usb = viewer.Home() / "USB";
        const fs::path dvd = viewer.Home() / "DVD";
        fs::create_directories(usb);
        fs::create_directories(dvd);
        viewer.SetEnvironment("QARN_DRIVES", QString::fromStdString("C=" + viewer.DriveC().string() + ";E=" +
                                                                    usb.string() + ",2;F=" + dvd.string() +
                                                                    ",5,stdio:" + (viewer.Home() / "disc.iso").string()));
        const fs::path lock = viewer.Home() / "recorder.lock";
        ASSERT_TRUE(WriteFile(lock, ""));
        ASSERT_TRUE(viewer.UserStore().SetString("Software\\QarnTech\\Qarn", "RecorderProbe", lock.string()));
        ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, c.arguments));
        // A second start hands its moment over: camera 2 alone, paused.
        ASSERT_EQ(viewer.StartSecond({"2024-01-05", "09:00:30", "02"}), 0);
        ASSERT_TRUE(viewer.WaitFor("probe shownChannels", "1")) << viewer.StandardError();
        if (viewer.Ask("probe playMode") != "13") {
            ASSERT_EQ(viewer.Ask("click 1112"), "ok");
        }
        ASSERT_TRUE(viewer.WaitFor("probe playMode", "13"));
        ASSERT_TRUE(viewer.WaitFor("enabled 1101", "1")) << "CD Backup";
        EXPECT_EQ(viewer.Ask("enabled 1109"), c.offered ? "1" : "0");
        if (c.offered && c.arguments.front() == "1") {
            ASSERT_EQ(viewer.Ask("click 1109"), "ok");
            ASSERT_TRUE(viewer.WaitFor("modal", "Copy Video to CD")) << viewer.Ask("text qt_msgbox_label");
            EXPECT_FALSE(viewer.Grab("export_sheet_from_form").empty());
            ASSERT_EQ(viewer.Ask("click Cancel"), "ok");
            ASSERT_TRUE(viewer.WaitForNoModal());
        }
        EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
    }
}

} // namespace
} // namespace qarn::test
