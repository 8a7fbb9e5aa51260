#pragma once
// The prompter of qsfexport's runs.

#include "Platform/Prompter.h"
#include "Viewer/export/ExportResult.h"

#include <optional>
#include <ostream>
#include <string>

namespace qsfexport {

// Answers the engine's questions from the command line: the password once,
// OK to every notice, Cancel to a question that would retry.
class CommandPrompter : public qarn::platform::Prompter {
public:
    CommandPrompter(std::optional<std::string> password, std::ostream& messages)
        : m_password(std::move(password)), m_messages(messages)
    {
    }
    int MessageBox(const std::string& text, const std::string&, unsigned style) override
    {
        m_messages << text << '\n';
        return (style & 0x0F) == qarn::exporting::kOkCancel ? qarn::platform::IDCANCEL : qarn::platform::IDOK;
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        MessageBox(text, caption, style);
    }
    qarn::platform::PasswordEntry AskPassword(int) override
    {
        if (!m_password)
            return {};
        qarn::platform::PasswordEntry entry{true, *m_password, *m_password};
        m_password.reset();
        return entry;
    }

private:
    std::optional<std::string> m_password;
    std::ostream& m_messages;
};

} // namespace qsfexport
