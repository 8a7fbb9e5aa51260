/*
 * Builds a folder dialog over two made-up drives and checks its title, its start folder and when
 * its Ok button is enabled, then saves a picture of it. The drives come from an environment
 * variable that the shared volume list reads, so the variable is set and the list reloaded before
 * the dialog is created.
 */
#include "Viewer/export/qt/FolderTreeDialog.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;

TEST(FolderTreeDialog, OpensOnTheStartFolderAndEnablesOkByTheRule)
{
    const fs::path root = test::MakeTempFolder("tree");
    fs::create_directories(root / "C" / "Data");
    fs::create_directories(root / "E" / "Backup" / "Day");
    setenv("QARN_DRIVES", ("C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2").c_str(), 1);
    platform::Volumes::Instance().Reload();

    platform::FolderRequest request;
    request.caption = "CD Backup";
    request.startFolder = "e:\\backup";
    // The prefix test is case-sensitive: e:\backup as requested would fail it, while the E:\Backup
    // that the dialog reports passes.
    request.accepts = [](const std::string& path) { return path.rfind("E:\\", 0) == 0; };
    FolderTreeDialog dialog(request);
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);

    EXPECT_EQ(dialog.windowTitle().toStdString(), "CD Backup");
    EXPECT_EQ(dialog.SelectedFolder(), "E:\\Backup");
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_TRUE(dialog.SelectFolder("C:\\Data"));
    EXPECT_EQ(dialog.SelectedFolder(), "C:\\Data");
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_TRUE(dialog.SelectFolder("E:\\Backup\\Day"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(dialog.SelectFolder("Q:\\"));

    dialog.show();
    const fs::path shots = test::BinFolder().parent_path() / "screenshots" / "backup";
    fs::create_directories(shots);
    dialog.grab().save(QString::fromStdString((shots / "folder-picker.png").string()));
}

} // namespace
} // namespace qarn::exporting
