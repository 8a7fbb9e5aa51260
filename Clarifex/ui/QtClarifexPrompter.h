#pragma once
// The program's prompter: Qt message boxes, file and print dialogs, and
// modal runs of its own dialogs.

#include "Clarifex/ui/ClarifexPrompter.h"

namespace qarn::clarifex {

class QtClarifexPrompter : public ClarifexPrompter {
public:
    // `owner` parents the boxes; set once the main dialog exists.
    void SetOwner(QWidget* owner) { m_owner = owner; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void PostMessageBox(std::string text, std::string caption, unsigned style) override;
    platform::PasswordEntry AskPassword(int mode) override;
    std::optional<std::string> AskOpenFile(QWidget* parent, const std::string& filter) override;
    std::optional<std::string> AskSaveFile(QWidget* parent, const std::string& defaultName, const std::string& filter,
                                           const std::string& defaultSuffix) override;
    std::optional<std::string> ChooseFolder(const platform::FolderRequest& request) override;
    bool AskPrinter(QWidget* parent, QPrinter& printer) override;
    int RunDialog(QDialog& dialog) override;

private:
    QWidget* m_owner = nullptr;
};

} // namespace qarn::clarifex
