/*
 * Runs the password page as a small state machine over three typed texts and m_noPassword. Change
 * checks the fields in order and stops at the first problem, and StoreNew compares, hashes and
 * writes. The outcome is left in m_focus, m_cleared and m_noPassword for the caller to read after
 * Change returns.
 */
#include "Viewer/shell/core/PasswordChangePage.h"

#include "Platform/Prompter.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/shell/core/PasswordSettings.h"
#include "Viewer/shell/core/ViewerPasswordForm.h"

namespace qarn::shell {

PasswordChangePage::PasswordChangePage(PasswordSettings& settings, platform::Prompter& prompter,
                                       const lang::StringTable& strings, unsigned codePage, int iterations)
    : m_settings(settings), m_prompter(prompter), m_strings(strings), m_codePage(codePage), m_iterations(iterations)
{
}

bool PasswordChangePage::SaveChecked() const
{
    return m_settings.SaveCheck().value_or(0) != 0;
}

void PasswordChangePage::SaveClicked(bool checked)
{
    m_settings.WriteSaveCheck(checked ? 1 : 0);
}

void PasswordChangePage::Clear()
{
    m_current.clear();
    m_new.clear();
    m_verify.clear();
    m_cleared = true;
}

void PasswordChangePage::Show(unsigned id)
{
    m_prompter.MessageBox(m_strings.Text(id), kMessageCaption, platform::MB_OK);
}

// Returns true only when the new password was written; Change relies on that before it enables the
// current-password row again.
bool PasswordChangePage::StoreNew()
{
    if (m_new != m_verify) {
        Clear();
        Show(61470);
        m_focus = Field::New;
        return false;
    }
    const std::string hashed = HashPassword(m_verify, m_iterations);
    if (hashed.empty() || !m_settings.WritePassword(hashed)) {
        Clear();
        m_focus = Field::New;
        return false;
    }
    Show(61469);
    Clear();
    return true;
}

void PasswordChangePage::Change()
{
    // Reset first, so that Focus and Cleared describe this attempt and not the one before.
    m_focus = Field::None;
    m_cleared = false;
    if (!m_noPassword) {
        // Read again at each attempt, so a password removed or replaced while the page is open is
        // noticed.
        const auto stored = m_settings.StoredPassword();
        if (!stored) {
            Clear();
            Show(61472);
            // From here on Change skips the current password; the operator must type the new one
            // again, since Clear emptied it.
            m_noPassword = true;
            m_focus = Field::New;
            return;
        }
        if (m_current.empty()) {
            Show(61467);
            m_focus = Field::Current;
        } else if (m_new.empty()) {
            Show(61464);
            m_focus = Field::New;
        } else if (m_verify.empty()) {
            // The empty-field refusals keep what was typed, unlike a wrong current password, which
            // empties all three fields.
            Show(61468);
            m_focus = Field::Verify;
        } else if (!StoredPasswordMatches(*stored, m_current, m_codePage)) {
            Clear();
            Show(61471);
            m_focus = Field::Current;
        } else {
            StoreNew();
        }
        return;
    }
    if (m_new.empty()) {
        Show(61464);
        m_focus = Field::New;
    } else if (m_verify.empty()) {
        Show(61468);
        m_focus = Field::Verify;
    } else if (StoreNew()) {
        m_noPassword = false;
    }
}

} // namespace qarn::shell
