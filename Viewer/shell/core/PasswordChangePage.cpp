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

bool PasswordChangePage::ReportEmptyField(bool withCurrent)
{
    const struct {
        const std::string& text;
        unsigned message;
        Field field;
    } fields[] = {{m_current, 61467, Field::Current}, {m_new, 61464, Field::New}, {m_verify, 61468, Field::Verify}};
    for (const auto& f : fields) {
        if ((withCurrent || f.field != Field::Current) && f.text.empty()) {
            Show(f.message);
            m_focus = f.field;
            return true;
        }
    }
    return false;
}

void PasswordChangePage::Change()
{
    m_focus = Field::None;
    m_cleared = false;
    if (m_noPassword) {
        if (!ReportEmptyField(false) && StoreNew())
            m_noPassword = false;
        return;
    }
    const auto stored = m_settings.StoredPassword();
    if (!stored) {
        Clear();
        Show(61472);
        m_noPassword = true;
        m_focus = Field::New;
        return;
    }
    if (ReportEmptyField(true))
        return;
    if (!StoredPasswordMatches(*stored, m_current, m_codePage)) {
        Clear();
        Show(61471);
        m_focus = Field::Current;
        return;
    }
    StoreNew();
}

} // namespace qarn::shell
