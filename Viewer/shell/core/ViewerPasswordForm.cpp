/*
 * Each OK either fills the answer and ends the dialog, or changes the form's state for the next
 * entry. A new password goes from first entry to confirmation and stays there: a mismatch is
 * retried against the same first entry.
 */
#include "Viewer/shell/core/ViewerPasswordForm.h"

#include "Viewer/lang/StringTable.h"

namespace qarn::shell {

ViewerPasswordForm::ViewerPasswordForm(int mode, bool savePassword, const lang::StringTable& strings,
                                       platform::Prompter& prompter)
    : m_mode(mode), m_strings(strings), m_prompter(prompter), m_save(mode == kEnterPasswordMode && savePassword)
{
    if (m_mode == kNewPasswordMode) {
        m_prompt = m_strings.Text(63008);
        m_title = m_strings.Text(63009);
    }
}

bool ViewerPasswordForm::Ok(std::string_view text)
{
    if (m_mode != kNewPasswordMode) {
        m_answer = {true, std::string(text), m_save};
        return true;
    }
    if (text.empty())
        return false;
    if (!m_confirmPhase) {
        m_new = text;
        AskConfirmation();
        return false;
    }
    if (text == m_new) {
        m_answer = {true, std::string(text), m_save};
        return true;
    }
    // Tested before the count goes up: mismatches 1 to 3 find 0, 1 and 2 and ask again, the fourth
    // finds 3 and ends.
    if (m_wrong > 2) {
        m_prompter.MessageBox(m_strings.Text(63004), kMessageCaption, platform::MB_OK);
        m_answer = {true, std::string(), m_save};
        return true;
    }
    m_prompter.MessageBox(m_strings.Text(63000), kMessageCaption, platform::MB_OK);
    ++m_wrong;
    AskConfirmation();
    return false;
}

void ViewerPasswordForm::AskConfirmation()
{
    m_prompt = m_strings.Text(61465);
    // OK stays disabled until TextChanged reports some text.
    m_okEnabled = false;
    m_confirmPhase = true;
}

} // namespace qarn::shell
