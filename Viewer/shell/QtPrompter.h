#pragma once
// The Prompter's Qt form: message boxes, the recording password dialog and
// the viewer password dialog, owned by the window given (the main frame).
// Called on the user-interface thread, except PostMessageBox, which any
// thread may call: the box is shown later on the user-interface thread.

#include "Platform/Prompter.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace qarn::lang {
class StringTable;
}

namespace qarn::shell {

class QtPrompter : public QObject, public platform::Prompter {
public:
    QtPrompter(const lang::StringTable& strings, unsigned codePage, QWidget* owner = nullptr);

    void SetOwner(QWidget* owner) { m_owner = owner; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void PostMessageBox(std::string text, std::string caption, unsigned style) override;
    platform::PasswordEntry AskPassword(int mode) override;
    platform::ViewerPasswordAnswer AskViewerPassword(int mode, bool savePassword) override;
    std::optional<std::string> ChooseFolder(const platform::FolderRequest& request) override;
    std::optional<platform::PrinterChoice> ChoosePrinter() override;

private:
    const lang::StringTable& m_strings;
    unsigned m_codePage;
    QPointer<QWidget> m_owner;
};

} // namespace qarn::shell
