#pragma once
// The folder picker's window: the drive letters of Volumes and their
// folders as a tree in Windows form ("E:\", "E:\Backup"), the prompt above
// it, OK enabled only for a folder the request's rule accepts. Programs'
// Qt prompters call ChooseFolderInTree from their ChooseFolder.

#include "Platform/Prompter.h"

#include <QDialog>

#include <optional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarn::exporting {

class FolderTreeDialog : public QDialog {
public:
    FolderTreeDialog(const platform::FolderRequest& request, QWidget* owner = nullptr);

    // The selected folder in Windows form; empty when none.
    std::string SelectedFolder() const;
    // Selects a folder ("D:\Backup" or "D:"), opening the tree down to it;
    // false when the folder is not in the tree.
    bool SelectFolder(const std::string& windowsPath);

private:
    void Fill(QTreeWidgetItem* item);
    void OnSelection();

    platform::FolderRequest m_request;
    QLabel* m_prompt = nullptr;
    QTreeWidget* m_tree = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// Runs the picker modally; the chosen folder, or nothing when cancelled.
std::optional<std::string> ChooseFolderInTree(QWidget* owner, const platform::FolderRequest& request);

} // namespace qarn::exporting
