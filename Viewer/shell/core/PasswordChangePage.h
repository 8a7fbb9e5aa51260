#pragma once
// The behaviour of the "Change Password" option page without its widgets:
// it changes the stored viewer password after checking the current one, or
// sets one when none is stored, and writes its "Save Password" box to the
// settings at once. Every refusal is answered by a message box; new
// passwords are stored hashed.

#include <string>

namespace qarn::lang {
class StringTable;
}
namespace qarn::platform {
class Prompter;
}

namespace qarn::shell {

class PasswordSettings;

class PasswordChangePage {
public:
    enum class Field { None, Current, New, Verify };

    PasswordChangePage(PasswordSettings& settings, platform::Prompter& prompter, const lang::StringTable& strings,
                       unsigned codePage, int iterations);

    // The box's state when the page opens (unchecked when unreadable).
    bool SaveChecked() const;
    void SaveClicked(bool checked);

    // The edits' texts as the operator types them.
    void SetCurrent(std::string text) { m_current = std::move(text); }
    void SetNew(std::string text) { m_new = std::move(text); }
    void SetVerify(std::string text) { m_verify = std::move(text); }

    // "Change". Afterwards: the field to focus, whether the three fields
    // were emptied, and whether the current-password row is usable.
    void Change();
    // Leaving the page empties the fields.
    void Leave() { Clear(); }

    Field Focus() const { return m_focus; }
    bool Cleared() const { return m_cleared; }
    bool CurrentRowEnabled() const { return !m_noPassword; }

private:
    void Clear();
    void Show(unsigned id);
    bool StoreNew();

    PasswordSettings& m_settings;
    platform::Prompter& m_prompter;
    const lang::StringTable& m_strings;
    unsigned m_codePage;
    int m_iterations;
    std::string m_current;
    std::string m_new;
    std::string m_verify;
    bool m_noPassword = false;
    Field m_focus = Field::None;
    bool m_cleared = false;
};

} // namespace qarn::shell
