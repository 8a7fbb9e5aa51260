#pragma once
// What a test of Clarifex's windows works with: a scripted prompter that
// records every question and answers from queues, a skin of plain texts,
// the program's parts, and a generated archive on drive D:.

#include "Clarifex/ui/ClarifexPrompter.h"
#include "Clarifex/ui/SkinDresser.h"

#include <QImage>

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace clarifextest {

class ScriptedClarifexPrompter : public qarn::clarifex::ClarifexPrompter {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void PostMessageBox(std::string text, std::string caption, unsigned style) override;
    qarn::platform::PasswordEntry AskPassword(int) override { return {}; }
    std::optional<std::string> AskOpenFile(QWidget*, const std::string& filter) override;
    std::optional<std::string> AskSaveFile(QWidget*, const std::string& defaultName, const std::string& filter,
                                           const std::string& defaultSuffix) override;
    std::optional<std::string> ChooseFolder(const qarn::platform::FolderRequest& request) override;
    bool AskPrinter(QWidget*, QPrinter& printer) override;
    int RunDialog(QDialog& dialog) override;

    // Every message box text (posted ones too), in order; cleared by Taken.
    std::vector<std::string> Taken();

    std::deque<int> messageAnswers;
    std::deque<std::optional<std::string>> files;    // open, save and folder answers
    std::deque<std::function<int(QDialog&)>> dialogs; // one per dialog run; none left: Cancel
    std::string pdfPath;                              // empty: the print dialog is cancelled
    std::vector<std::string> saveDefaults;            // default names the save dialogs got
    std::vector<qarn::platform::FolderRequest> folderRequests; // what the folder pickers asked

private:
    std::mutex m_lock;
    std::vector<std::string> m_messages;
};

// The folder of the archive (D:) made for these tests.
std::filesystem::path ArchiveDrive();
// Points drive D: at the archive and C: at a fresh folder.
void UseArchiveDrives();
// The first recording of a camera (0-based) as a Windows path.
std::string FirstRecording(int channel);

// Saves a window's look below build/screenshots/clarifex/<name>.png.
void Screenshot(QWidget& window, const std::string& name);

// Pictures' difference: the count of differing bytes.
std::size_t Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

} // namespace clarifextest
