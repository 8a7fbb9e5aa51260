#pragma once
// Message boxes and modal dialogs, as an interface: the programs show Qt
// dialogs, headless runs and tests script the answers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qarn::platform {

// Message-box styles and answers, with the system's numbers.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// What the password dialog gave back: OK with its two texts (the video and
// the audio password, either possibly empty), or Cancel.
struct PasswordEntry {
    bool ok = false;
    std::string video;
    std::string audio;
};

// What the viewer password dialog gave back: OK with the typed password
// and the state of its "Save Password" box, or Cancel.
struct ViewerPasswordAnswer {
    bool ok = false;
    std::string password;
    bool savePassword = false;
};

// What the folder picker asks for: the window caption, the line above the
// folder tree ("Open" when the caller gave none), the folder selected when
// the picker opens (Windows form, may be empty), and the rule that enables
// OK for a selected folder (Windows form, "E:\Backup").
struct FolderRequest {
    std::string caption;
    std::string prompt;
    std::string startFolder;
    std::function<bool(const std::string&)> accepts;
};

// What the print dialog chose: a printer by its name (empty: the system's
// default printer), or a PDF file to print to.
struct PrinterChoice {
    std::string printerName;
    std::string pdfFile;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal message box on the user-interface thread; the answer (IDOK …).
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
    // A message box shown later on the user-interface thread; returns at once,
    // so a worker thread may call it.
    virtual void PostMessageBox(std::string text, std::string caption, unsigned style) = 0;
    // The recording password dialog: mode 1 on the first attempt, 2 on later ones.
    virtual PasswordEntry AskPassword(int mode) = 0;
    // The viewer password dialog: mode 0 asks for the stored password (its
    // "Save Password" box preset to `savePassword`), mode 3 for a new one
    // and its confirmation. A prompter without that dialog cancels it.
    virtual ViewerPasswordAnswer AskViewerPassword(int mode, bool savePassword)
    {
        (void)mode;
        (void)savePassword;
        return {};
    }
    // The modal folder picker: the chosen folder in Windows form, or nothing
    // when cancelled. OK is offered only for a folder the rule accepts. A
    // prompter without a picker cancels it.
    virtual std::optional<std::string> ChooseFolder(const FolderRequest& request)
    {
        (void)request;
        return std::nullopt;
    }
    // The modal print dialog: the printer chosen, or nothing when cancelled.
    // A prompter without a print dialog cancels it.
    virtual std::optional<PrinterChoice> ChoosePrinter() { return std::nullopt; }
};

} // namespace qarn::platform
