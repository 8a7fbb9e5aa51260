#pragma once
// The folder picker of the export and backup pages, and of Trovix's and
// Clarifex's save dialogs: a tree of the drive letters and their folders in
// which OK works only for folders on the drives the caller allows (and for
// network paths starting with "\").
//
// How to use it (one object on the stack for one choice):
//
//   qarn::exporting::CDirDialog picker;               // QarnViewer
//   // Trovix / Clarifex: CDirDialog picker(DirDialogProgram::Trovix, filter);
//   picker.m_strCaption = "CD Backup";                 // window title; kept when empty
//   picker.m_strPrompt = "Select a folder to save.";   // line above the tree; "Open" when empty
//   picker.m_strStartFolder = "D:\\Backup\\";          // selected first
//   picker.m_acceptedRoots = {"F:\\"};                 // QarnViewer: extra drive roots
//   picker.m_bFloppies = 0;                            // QarnViewer: leave out A: and B:
//   picker.BuildDriveList(1);                          // which drives may be chosen
//   if (picker.DoBrowse(prompter))                     // 1 when a folder was chosen
//       use(picker.m_strPath);
//
// The picker is shown by the Prompter given to DoBrowse (its ChooseFolder),
// so tests script the choice (ScriptedPrompter::AnswerFolders). A program's
// Qt prompter implements ChooseFolder with
// qarn::exporting::ChooseFolderInTree (Viewer/export/qt/FolderTreeDialog.h,
// target qarn_export_qt). Link qarn_export_qt; neither target links the shell.

#include "Platform/Prompter.h"

#include <string>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::exporting {

// Which program's picker: QarnViewer's takes a type in BuildDriveList and
// knows accepted roots and the floppy flag; Trovix's and Clarifex's take a
// drive type filter at construction.
enum class DirDialogProgram { Viewer, Trovix, Clarifex };

class CDirDialog {
public:
    CDirDialog() = default; // QarnViewer
    CDirDialog(DirDialogProgram program, int filter);
    virtual ~CDirDialog() = default;

    // QarnViewer: type 0 lists every drive that is not a fixed disk; type 1
    // the removable, remote and CD-ROM drives, and every drive while the
    // recorder does not run here. A and B only while m_bFloppies is set.
    // Trovix and Clarifex: by their filter (the type is not read).
    void BuildDriveList(int type = 0);
    void BuildDriveList(int type, const platform::Volumes& volumes, bool recorderRunning);

    // Runs the picker; 1 with m_strPath set when a folder was chosen, else 0
    // (m_strPath unchanged).
    int DoBrowse(platform::Prompter& prompter);

    // Whether OK works for this folder (Windows form).
    bool Accepts(const std::string& path);

    // Called for each new selection; the base accepts with no status text.
    virtual bool SelChanged(const std::string& path, std::string& status);

    const std::string& DriveList() const { return m_driveList; }

    std::string m_strCaption;
    std::string m_strPath;
    std::string m_strRoot;
    std::string m_strStartFolder;
    std::string m_strPrompt;
    int m_nImage = 0;
    int m_nFilter = 0; // Trovix and Clarifex
    int m_bStatus = 0;
    int m_bFloppies = 1; // QarnViewer
    std::vector<std::string> m_acceptedRoots; // QarnViewer
    std::string m_strStatus; // the status text of the last selection

private:
    bool IsListed(char letter) const;

    DirDialogProgram m_program = DirDialogProgram::Viewer;
    std::string m_driveList;
};

} // namespace qarn::exporting
