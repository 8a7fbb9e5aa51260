#pragma once
// The behaviour of the viewer password dialog, without its widgets: mode 0
// takes the stored password, mode 3 a new password and its confirmation.
// Mode 3 asks for the confirmation again after each of the first three
// mismatches (message 63000) and gives up after the fourth (63004), ending
// with OK and an empty password, which the callers treat as a refusal.

#include "Platform/Prompter.h"

#include <optional>
#include <string>
#include <string_view>

namespace qarn::lang {
class StringTable;
}

namespace qarn::shell {

inline constexpr int kEnterPasswordMode = 0;
inline constexpr int kNewPasswordMode = 3;
inline constexpr const char* kMessageCaption = "Viewer";

class ViewerPasswordForm {
public:
    ViewerPasswordForm(int mode, bool savePassword, const lang::StringTable& strings, platform::Prompter& prompter);

    // Texts the form sets; empty optional keeps the dialog's own.
    std::optional<std::string> Title() const { return m_title; }
    std::optional<std::string> Prompt() const { return m_prompt; }
    bool OkEnabled() const { return m_okEnabled; }
    bool SaveChecked() const { return m_save; }

    void TextChanged(std::string_view text) { m_okEnabled = !text.empty(); }
    void SaveClicked(bool checked) { m_save = checked; }

    // OK with the edit's text: true when the dialog ends (Answer() holds the
    // result), false when it stays open (the prompt may have changed).
    bool Ok(std::string_view text);
    // Cancel: the dialog ends without a password.
    void Cancel() { m_answer = {}; }

    const platform::ViewerPasswordAnswer& Answer() const { return m_answer; }

private:
    void AskConfirmation();

    int m_mode;
    const lang::StringTable& m_strings;
    platform::Prompter& m_prompter;
    std::optional<std::string> m_title;
    std::optional<std::string> m_prompt;
    bool m_okEnabled = false;
    bool m_save = false;
    bool m_confirmPhase = false;
    int m_wrong = 0;
    std::string m_new;
    platform::ViewerPasswordAnswer m_answer;
};

} // namespace qarn::shell
