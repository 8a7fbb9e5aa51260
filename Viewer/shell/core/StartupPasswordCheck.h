#pragma once
// The viewer password question at start-up. A stored password that is not
// waived is asked for: two wrong entries each show message 63010 and ask
// again, the third ends the start. Without a stored password (and without
// one in "Viewer.ini") the operator sets a first one, which is stored
// hashed. A correct entry against a value in the old coding replaces it by
// the hash. The skin start asks only for a stored password.

#include <string>

namespace qarn::lang {
class StringTable;
}
namespace qarn::platform {
class Prompter;
}

namespace qarn::shell {

class PasswordSettings;

enum class StartupForm {
    Template, // the form start: asks for a stored password or sets a first one
    Skin,     // the skin start: asks only for a stored password
};

struct StartupPasswordContext {
    PasswordSettings& settings;
    platform::Prompter& prompter;
    const lang::StringTable& strings;
    unsigned codePage;         // of old stored values
    int iterations;            // of new hashes
};

// True to go on, false to refuse the start. `wrongPasswords` counts the
// wrong entries of this check (reset at its start).
bool CheckStartupPassword(const StartupPasswordContext& context, StartupForm form, int& wrongPasswords);

} // namespace qarn::shell
