/*
 * Settles whether the start may go on. The store's password counts first and the ini file's only
 * when the store has none; what is found then leads to a pass, a question for that password or the
 * setting of a first one. The outcome goes back into the same settings, as a new hash and save
 * check or as a mark on refusal.
 */
#include "Viewer/shell/core/StartupPasswordCheck.h"

#include "Platform/Prompter.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/shell/core/PasswordSettings.h"
#include "Viewer/shell/core/ViewerPasswordForm.h"

#include <optional>

namespace qarn::shell {
namespace {

// Compared after the count goes up: wrong entries 1 and 2 ask again, the third gives 3 > 2 and
// refuses.
constexpr int kWrongEntriesAllowed = 2;

// Where the password came from; a correct entry is written back only for Store.
enum class Source { Store, IniFile };

bool AskStoredPassword(const StartupPasswordContext& context, const std::string& stored, Source source,
                       int& wrongPasswords)
{
    for (;;) {
        const platform::ViewerPasswordAnswer answer = context.prompter.AskViewerPassword(kEnterPasswordMode, false);
        if (!answer.ok) {
            context.settings.MarkCheckPassword();
            return false;
        }
        if (StoredPasswordMatches(stored, answer.password, context.codePage)) {
            if (source == Source::Store) {
                // The clear entry is at hand only now, so this is the moment to replace an old
                // value. If hashing yields nothing, the old value stays and still matches at the
                // next start.
                if (!IsHashedPassword(stored)) {
                    const std::string hashed = HashPassword(answer.password, context.iterations);
                    if (!hashed.empty())
                        context.settings.WritePassword(hashed);
                }
                context.settings.WriteSaveCheck(answer.savePassword ? 1 : 0);
            }
            return true;
        }
        if (++wrongPasswords > kWrongEntriesAllowed) {
            // Running out of entries leaves no mark for an ini file password, though Cancel above
            // marks for both sources.
            if (source == Source::Store)
                context.settings.MarkCheckPassword();
            return false;
        }
        context.prompter.MessageBox(context.strings.Text(63010), kMessageCaption, platform::MB_OK);
    }
}

bool SetFirstPassword(const StartupPasswordContext& context)
{
    const platform::ViewerPasswordAnswer answer = context.prompter.AskViewerPassword(kNewPasswordMode, false);
    // OK with an empty password is the form's way of giving up, so it counts as Cancel.
    if (!answer.ok || answer.password.empty()) {
        context.settings.MarkCheckPassword();
        return false;
    }
    const std::string hashed = HashPassword(answer.password, context.iterations);
    // An empty hash is never written; the start is refused instead.
    if (hashed.empty() || !context.settings.WritePassword(hashed)) {
        context.settings.MarkCheckPassword();
        return false;
    }
    context.settings.WriteSaveCheck(answer.savePassword ? 1 : 0);
    return true;
}

} // namespace

bool CheckStartupPassword(const StartupPasswordContext& context, StartupForm form, int& wrongPasswords)
{
    wrongPasswords = 0;
    std::optional<std::string> stored = context.settings.StoredPassword();
    const std::optional<uint32_t> saveCheck = context.settings.SaveCheck();
    Source source = Source::Store;
    bool settingsPresent = stored.has_value() || saveCheck.has_value();
    // The waiver must come from the same place as the password: a save check of 1 in the store
    // does not waive a password taken from the ini file.
    std::optional<uint32_t> waiver = saveCheck;
    if (!stored) {
        if (auto ini = context.settings.IniFilePassword()) {
            stored = std::move(ini->password);
            waiver = ini->check;
            source = Source::IniFile;
            settingsPresent = true;
        }
    }
    if (settingsPresent && (waiver == 1u || !stored))
        return true;
    if (stored)
        return AskStoredPassword(context, *stored, source, wrongPasswords);
    // Reached only when the store holds neither value and the ini file gave no password.
    if (form == StartupForm::Skin)
        return true;
    return SetFirstPassword(context);
}

} // namespace qarn::shell
