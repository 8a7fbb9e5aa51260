/*
 * Checks how the folder picker turns a table of drives into a string of allowed letters, and how
 * that string then decides which paths it takes. BuildDriveList has to run before Accepts or
 * DoBrowse, since a picker with an empty list refuses every path tried here. Most tests hand it a
 * private Volumes made from a fixed table; the browsing test goes through the environment and the
 * shared instance instead, with scripted answers in place of a dialog.
 */
#include "Viewer/export/DirDialog.h"

#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;

// A table of drives: A: removable (a floppy), C: fixed, D: fixed, E:
// removable, F: CD-ROM, N: network.
std::string DriveTable()
{
    const fs::path root = test::MakeTempFolder("drives");
    std::string table;
    for (const char* entry : {"A,2", "C,3", "D,3", "E,2", "F,5", "N,4"}) {
        const std::string letter(1, entry[0]);
        fs::create_directories(root / letter);
        // The text after the letter and comma is the type, so "A,2" becomes "A=<folder>,2;". The
        // last entry keeps its semicolon too.
        table += letter + "=" + (root / letter).string() + "," + std::string(entry + 2) + ";";
    }
    return table;
}

platform::Volumes MakeVolumes()
{
    platform::VolumeOptions options;
    options.drivesOverride = DriveTable();
    // With the environment and discovery both off, only the six drives of the table exist,
    // whatever QARN_DRIVES or the host holds.
    options.useEnvironment = false;
    options.discover = false;
    return platform::Volumes(options);
}

TEST(DirDialog, DriveListFollowsTypeRecorderAndFloppies)
{
    const platform::Volumes volumes = MakeVolumes();
    struct Case {
        int type;
        bool recorder;
        int floppies;
        const char* list;
    };
    // Type 0 leaves out the fixed disks C and D whether or not the recorder runs; type 1 leaves
    // them out only while it runs. Zero floppies drops A but keeps E, although both are removable:
    // type 1 without recorder or floppies gives CDEFN.
    const Case cases[] = {
        {0, false, 1, "AEFN"}, {0, true, 1, "AEFN"}, {0, false, 0, "EFN"},
        {1, true, 1, "AEFN"},  {1, true, 0, "EFN"},  {1, false, 1, "ACDEFN"},
        {1, false, 0, "CDEFN"},
    };
    for (const Case& c : cases) {
        CDirDialog picker;
        picker.m_bFloppies = c.floppies;
        picker.BuildDriveList(c.type, volumes, c.recorder);
        EXPECT_EQ(picker.DriveList(), c.list) << "type " << c.type << " recorder " << c.recorder;
    }
}

TEST(DirDialog, VariantsFilterByProgramAndFilter)
{
    const platform::Volumes volumes = MakeVolumes();
    struct Case {
        DirDialogProgram program;
        int filter;
        const char* list;
    };
    // Type and recorder stay the same, so only program and filter change the list. Trovix takes
    // removable and network drives with filter 0 and fixed disks with 1; Clarifex takes all but
    // the CD-ROM with 0, and all but the fixed disks with 1.
    const Case cases[] = {
        {DirDialogProgram::Trovix, 0, "AEN"},
        {DirDialogProgram::Trovix, 1, "CD"},
        {DirDialogProgram::Clarifex, 0, "ACDEN"},
        {DirDialogProgram::Clarifex, 1, "AEFN"},
    };
    for (const Case& c : cases) {
        CDirDialog picker(c.program, c.filter);
        picker.BuildDriveList(0, volumes, true);
        EXPECT_EQ(picker.DriveList(), c.list) << "filter " << c.filter;
    }
}

TEST(DirDialog, RuleAcceptsListedDrivesRootsAndNetworkPaths)
{
    const platform::Volumes volumes = MakeVolumes();
    CDirDialog picker;
    picker.m_bFloppies = 0;
    // The list built next is EFN, so D:\Backup can pass only through this root.
    picker.m_acceptedRoots = {"D:\\"};
    picker.BuildDriveList(1, volumes, true); // the recorder runs: fixed disks left out
    struct Case {
        const char* path;
        bool accepted;
    };
    // Letters match in either case, but a bare "E:" without its backslash is refused even though E
    // is listed. Paths that begin with a backslash need no letter.
    const Case cases[] = {
        {"C:\\", false},       {"C:\\Backup", false}, {"D:\\Backup", true}, {"E:\\", true},
        {"e:\\backup", true},  {"F:\\", true},        {"\\", true},         {"\\\\server\\share", true},
        {"", false},           {"A:\\", false},       {"E:", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker.Accepts(c.path), c.accepted) << c.path;

    CDirDialog trovix(DirDialogProgram::Trovix, 0);
    EXPECT_FALSE(trovix.Accepts("\\")) << "an empty drive list refuses even network paths";
    // Once the list is built the same "\" passes, which ties the refusal above to the empty list.
    trovix.BuildDriveList(0, volumes, false);
    EXPECT_FALSE(trovix.Accepts("C:\\Pictures"));
    EXPECT_TRUE(trovix.Accepts("E:\\Pictures"));
    EXPECT_TRUE(trovix.Accepts("\\"));
}

// A picker whose own test refuses one folder and says why.
class RefusingPicker : public CDirDialog {
public:
    bool SelChanged(const std::string& path, std::string& status) override
    {
        // The status is set for accepted folders as well, so it tells which folder was tested
        // last.
        status = "no " + path;
        return path != "E:\\Refused";
    }
};

TEST(DirDialog, BrowseRunsThroughThePrompter)
{
    // BuildDriveList gets no Volumes below, so the table has to reach the shared instance before
    // the picker is used.
    setenv("QARN_DRIVES", DriveTable().c_str(), 1);
    platform::Volumes::Instance().Reload();
    test::ScriptedPrompter prompter;
    // One answer is used up by each DoBrowse, in this order; nullopt stands for a cancelled
    // dialog.
    prompter.AnswerFolders({std::string("E:\\Backup"), std::nullopt, std::string("C:\\Data"),
                            std::string("E:\\Refused")});

    RefusingPicker picker;
    // The closing backslash is gone by the time the prompter is asked. D is not in the list for
    // type 0, yet it still serves as the start folder.
    picker.m_strStartFolder = "D:\\Backup\\";
    picker.m_strCaption = "CD Backup";
    picker.BuildDriveList(0);
    ASSERT_EQ(picker.DoBrowse(prompter), 1);
    EXPECT_EQ(picker.m_strPath, "E:\\Backup");
    EXPECT_EQ(picker.DoBrowse(prompter), 0) << "cancelled";
    EXPECT_EQ(picker.DoBrowse(prompter), 0) << "a fixed disk cannot be chosen";
    EXPECT_EQ(picker.DoBrowse(prompter), 0) << "refused by SelChanged";
    EXPECT_EQ(picker.m_strStatus, "no E:\\Refused");
    EXPECT_EQ(picker.m_strPath, "E:\\Backup") << "a failed browse leaves the path alone";

    const auto requests = prompter.FolderRequests();
    // Four browses, four requests: a refused folder ends the browse and does not ask again.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].startFolder, "D:\\Backup");
    EXPECT_EQ(requests[0].prompt, "Open");
    EXPECT_EQ(requests[0].caption, "CD Backup");
}

} // namespace
} // namespace qarn::exporting
