/*
 * Checks the viewer password from its stored form up to the dialogs that ask for it and change it.
 * The hash tests fix the format and the reading of older values; the form tests drive one dialog
 * by hand; the startup and change-page tests join the logic to settings in memory and a prompter
 * that plays back queued answers and records what was asked. The last tests use the real store and
 * scan its files for leaked text. Answers must be queued before the check that consumes them, and
 * the prompter's record grows over a whole test, so later expectations include earlier dialogs.
 */
#include "Viewer/shell/core/PasswordChangePage.h"
#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/shell/core/PasswordSettings.h"
#include "Viewer/shell/core/StartupPasswordCheck.h"
#include "Viewer/shell/core/ViewerPasswordForm.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "Viewer/common/Registry.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/core/AppFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

using platform::ViewerPasswordAnswer;
using test::ScriptedPrompter;

constexpr int kFewIterations = 1000; // tests store cheap hashes
constexpr unsigned kKorean = 949;

// The table is loaded on the first call and kept for the life of the program, so forms and
// contexts can hold references to it.
const lang::StringTable& Strings()
{
    static const lang::StringTable table = lang::StringTable::Load(test::BinFolder() / "lang", "usa");
    return table;
}
std::string Text(uint32_t id)
{
    return Strings().Text(id);
}

TEST(PasswordHash, StoredFormAndComparison)
{
    // A fixed salt makes the value predictable: 16 bytes of 0x5a appear as 32 hex digits.
    const std::string salt(16, '\x5a');
    const std::string stored = HashPasswordWithSalt("secret", 1000, salt);
    EXPECT_EQ(stored.substr(0, 20), "$pbkdf2-sha256$1000$");
    EXPECT_EQ(stored.substr(20, 33), "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a$");
    // 20 characters of scheme and count, 32 of salt, one separator and 64 hex digits for the
    // 32-byte hash make 117.
    EXPECT_EQ(stored.size(), 20u + 32 + 1 + 64);
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(StoredPasswordMatches(stored, "secret", kKorean));
    EXPECT_FALSE(StoredPasswordMatches(stored, "Secret", kKorean));
    EXPECT_FALSE(StoredPasswordMatches(stored, "", kKorean));
    // A fresh salt each time; the count is kept in the value.
    const std::string a = HashPassword("secret", kFewIterations);
    EXPECT_NE(a, HashPassword("secret", kFewIterations));
    EXPECT_TRUE(StoredPasswordMatches(a, "secret", kKorean));
    // Leaving out the count selects 600000 iterations, far slower than the count the other tests
    // pass.
    EXPECT_TRUE(HashPassword("x").starts_with("$pbkdf2-sha256$600000$"));
}

TEST(PasswordHash, MalformedHashedValuesMatchNothing)
{
    const std::string good = HashPasswordWithSalt("pw", 10, std::string(16, 'a'));
    // The hash is what follows the last separator; with the matching salt spelled out below, the
    // pieces can be put together again with one fault at a time.
    const std::string hash = good.substr(good.rfind('$') + 1);
    const std::string salt = "61616161616161616161616161616161"; // 16 times 'a'

    // The faults are, in order: missing parts, a missing hash, a count of zero, a negative count,
    // a count too large to accept, an empty salt, a hash one byte short, one byte long, a salt
    // with an odd number of digits, and a count with a letter in it. Each has to be refused
    // without a match.
    for (const std::string& bad : std::vector<std::string>{
             "$pbkdf2-sha256$",
             "$pbkdf2-sha256$10$" + salt,
             "$pbkdf2-sha256$0$" + salt + "$" + hash,
             "$pbkdf2-sha256$-1$" + salt + "$" + hash,
             "$pbkdf2-sha256$99999999$" + salt + "$" + hash,
             "$pbkdf2-sha256$10$$" + hash,
             "$pbkdf2-sha256$10$" + salt + "$" + hash.substr(2),
             "$pbkdf2-sha256$10$" + salt + "$" + hash + "00",
             "$pbkdf2-sha256$10$" + salt.substr(1) + "$" + hash,
             "$pbkdf2-sha256$1x$" + salt + "$" + hash,
         }) {
        EXPECT_FALSE(StoredPasswordMatches(bad, "pw", kKorean)) << bad;
    }
    // The same pieces put together correctly do match, so the refusals above come from the faults
    // and not from a wrong salt or hash.
    EXPECT_TRUE(StoredPasswordMatches("$pbkdf2-sha256$10$" + salt + "$" + hash, "pw", kKorean));
}

TEST(PasswordHash, OldValuesReadInTheLanguageCodePage)
{
    // What an older install wrote for "1234" and for a Korean password.
    EXPECT_EQ(EncodeLegacyPassword("1234", kKorean), "MTIzNA==");
    const std::string korean = "\xEA\xB0\x80\xEB\x82\x98"; // two Hangul syllables
    const std::string old = EncodeLegacyPassword(korean, kKorean);
    // The two syllables are six bytes in UTF-8 and four in the code page, so the old value does
    // not hold the UTF-8 text.
    EXPECT_EQ(DecodeLegacyPassword(old)->size(), 4u); // two bytes each in code page 949
    EXPECT_TRUE(StoredPasswordMatches(old, korean, kKorean));
    // The code page is not stored with an old value. A caller that passes the wrong one rejects
    // the right password, unless it is plain ASCII like the next one.
    EXPECT_FALSE(StoredPasswordMatches(old, korean, 1252));
    EXPECT_TRUE(StoredPasswordMatches("MTIzNA==", "1234", 1252));
    EXPECT_FALSE(StoredPasswordMatches("MTIzNA==", "123", 1252));
    // With one padding character missing the value is not accepted, although the digits before it
    // are intact.
    EXPECT_FALSE(StoredPasswordMatches("MTIzNA=", "1234", 1252));
}

TEST(PasswordHash, EntriesClippedAt147CodePageBytes)
{
    EXPECT_EQ(ClipPassword(std::string(200, 'a'), 1252), std::string(147, 'a'));
    EXPECT_EQ(ClipPassword("short", 1252), "short");
    std::string hangul;
    for (int i = 0; i < 80; ++i)
        hangul += "\xEA\xB0\x80"; // 2 bytes in code page 949
    const std::string clipped = ClipPassword(hangul, kKorean);
    // The limit counts code page bytes but the cut falls between characters: 147 / 2 leaves 73
    // whole syllables, each three bytes in the returned UTF-8.
    EXPECT_EQ(clipped.size(), 73u * 3); // 146 bytes; a 74th would need 148
}

TEST(ViewerPasswordForm, NewPasswordWithFourBadConfirmations)
{
    ScriptedPrompter prompter;
    ViewerPasswordForm form(kNewPasswordMode, false, Strings(), prompter);
    EXPECT_EQ(form.Title(), "Welcome to Viewer !");
    EXPECT_EQ(form.Prompt(), Text(63008));
    EXPECT_FALSE(form.OkEnabled());
    EXPECT_FALSE(form.Ok(""));
    form.TextChanged("new-pw");
    EXPECT_TRUE(form.OkEnabled());
    // The first accepted entry does not close the form. It is kept for comparison, the prompt
    // changes and OK is disabled until something is typed again.
    EXPECT_FALSE(form.Ok("new-pw"));
    EXPECT_EQ(form.Prompt(), "Enter the password again to confirm.");
    EXPECT_FALSE(form.OkEnabled());
    EXPECT_FALSE(form.Ok("")); // an empty confirmation does nothing
    for (const char* wrong : {"a", "b", "c"})
        EXPECT_FALSE(form.Ok(wrong));
    // True from Ok means that the form is finished, not that a password was set. After the fourth
    // mismatch the answer is ok with an empty password, which the startup check refuses.
    EXPECT_TRUE(form.Ok("d"));
    EXPECT_TRUE(form.Answer().ok);
    EXPECT_EQ(form.Answer().password, "");
    // Three mismatches bring the retry message and the fourth the closing one; the empty
    // confirmation adds none and is not counted.
    const std::vector<std::string> expected{Text(63000), Text(63000), Text(63000), Text(63004)};
    EXPECT_EQ(prompter.MessageTexts(), expected);
    for (const ScriptedPrompter::Question& q : prompter.Asked())
        EXPECT_EQ(q.caption, "Viewer");
}

TEST(ViewerPasswordForm, ConfirmationAfterMismatchesAndEnterMode)
{
    ScriptedPrompter prompter;
    ViewerPasswordForm form(kNewPasswordMode, true, Strings(), prompter);
    EXPECT_FALSE(form.SaveChecked()); // the new-password form starts unchecked
    form.SaveClicked(true);
    EXPECT_FALSE(form.Ok("Pw"));
    EXPECT_FALSE(form.Ok("pw")); // case counts
    // A mismatch keeps the first entry, so the confirmation is still compared with "Pw".
    EXPECT_TRUE(form.Ok("Pw"));
    EXPECT_EQ(form.Answer().password, "Pw");
    EXPECT_TRUE(form.Answer().savePassword);
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{Text(63000)});

    ViewerPasswordForm enter(kEnterPasswordMode, true, Strings(), prompter);
    // This mode supplies no title of its own; an empty optional tells the caller so.
    EXPECT_EQ(enter.Title(), std::nullopt);
    EXPECT_TRUE(enter.SaveChecked());
    EXPECT_TRUE(enter.Ok("typed"));
    EXPECT_EQ(enter.Answer().password, "typed");
    // Cancel after a finished entry takes the acceptance back, so readers of the answer must test
    // ok before the password.
    enter.Cancel();
    EXPECT_FALSE(enter.Answer().ok);
}

// Settings in memory; records what was written.
struct FakeSettings : PasswordSettings {
    std::optional<std::string> stored;
    std::optional<uint32_t> check;
    std::optional<IniPassword> ini;
    // Counts calls instead of keeping a flag, so a test can tell one mark or write from several,
    // and from none.
    int marks = 0;
    int passwordWrites = 0;

    std::optional<std::string> StoredPassword() const override { return stored; }
    std::optional<uint32_t> SaveCheck() const override { return check; }
    bool WritePassword(const std::string& value) override
    {
        stored = value;
        ++passwordWrites;
        return true;
    }
    bool WriteSaveCheck(uint32_t value) override
    {
        check = value;
        return true;
    }
    void MarkCheckPassword() override { ++marks; }
    std::optional<IniPassword> IniFilePassword() const override { return ini; }
};

class StartupCheck : public ::testing::Test {
protected:
    FakeSettings settings;
    ScriptedPrompter prompter;
    // Filled in by the check through a reference; -1 cannot be taken for a count it reported.
    int wrong = -1;

    // Builds a new context for each call around the same settings and prompter, so several runs in
    // one test act like successive program starts.
    bool Run(StartupForm form = StartupForm::Template)
    {
        return CheckStartupPassword({settings, prompter, Strings(), kKorean, kFewIterations}, form, wrong);
    }
    // Returns the modes of the password dialogs since the test began and skips plain messages.
    // Expectations after a second run therefore list the first run's dialogs too.
    std::vector<int> DialogModes() const
    {
        std::vector<int> modes;
        for (const auto& q : prompter.Asked()) {
            if (q.kind == ScriptedPrompter::Kind::ViewerPassword)
                modes.push_back(q.mode);
        }
        return modes;
    }
};

TEST_F(StartupCheck, CleanStartStoresAHashAndAsksNextTime)
{
    // The answer fields are ok, password and savePassword. Unticked, the box stores a 0, so the
    // password is asked for at the next start.
    prompter.AnswerViewerPasswords({{true, "first", false}});
    EXPECT_TRUE(Run());
    EXPECT_EQ(DialogModes(), std::vector<int>{kNewPasswordMode});
    ASSERT_TRUE(settings.stored);
    EXPECT_TRUE(IsHashedPassword(*settings.stored));
    EXPECT_TRUE(StoredPasswordMatches(*settings.stored, "first", kKorean));
    EXPECT_EQ(settings.check, 0u);

    // Ticking the box on a correct entry stores 1, which waives the question from then on.
    prompter.AnswerViewerPasswords({{true, "first", true}});
    EXPECT_TRUE(Run());
    EXPECT_EQ(DialogModes(), (std::vector<int>{kNewPasswordMode, kEnterPasswordMode}));
    EXPECT_EQ(settings.check, 1u);
    EXPECT_EQ(settings.passwordWrites, 1); // a hashed value is not written again
    EXPECT_TRUE(Run());                    // waived now: nothing asked
    EXPECT_EQ(DialogModes().size(), 2u);
    EXPECT_EQ(settings.marks, 0);
}

TEST_F(StartupCheck, ThirdWrongEntryEndsWithoutAThirdMessage)
{
    settings.stored = HashPassword("right", kFewIterations);
    prompter.AnswerViewerPasswords({{true, "w1"}, {true, "w2"}, {true, "w3"}});
    EXPECT_FALSE(Run());
    EXPECT_EQ(wrong, 3);
    // Wrong entries one and two bring a message; the third ends the check silently, returns false
    // and leaves a single mark.
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{Text(63010), Text(63010)}));
    EXPECT_EQ(settings.marks, 1);

    prompter.AnswerViewerPasswords({{true, "w1"}, {true, "right"}});
    EXPECT_TRUE(Run());
    // The count starts again with each check: 3 after the failed run, 1 here after one slip before
    // the right entry.
    EXPECT_EQ(wrong, 1);
}

TEST_F(StartupCheck, RefusalsTable)
{
    struct Case {
        const char* what;
        bool storedPassword;
        ViewerPasswordAnswer answer;
    };
    // The refused answers carry text where a form was cancelled, to show that a typed password is
    // ignored when ok is false.
    const Case cases[] = {
        {"cancel of the enter form", true, {false, "x", false}},
        {"cancel of the new form", false, {false, "x", false}},
        {"empty new password", false, {true, "", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also puts the mark counter back to zero, so that one mark per case can be expected.
        settings = {};
        if (c.storedPassword)
            settings.stored = HashPassword("right", kFewIterations);
        prompter.AnswerViewerPasswords({c.answer});
        EXPECT_FALSE(Run());
        EXPECT_EQ(settings.marks, 1);
        // A refusal neither creates a password nor removes the one already there.
        EXPECT_EQ(settings.stored.has_value(), c.storedPassword);
    }
}

TEST_F(StartupCheck, WhatIsAskedTable)
{
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::optional<uint32_t> check;
        StartupForm form;
        std::vector<int> modes;
    };
    const std::string hashed = HashPassword("right", kFewIterations);
    // Only a check value of exactly 1 waives a stored password; a missing value or a 2 still asks.
    // A check value with no password passes without a dialog, unlike the clean start above where
    // both are missing. A skin start with nothing stored does not ask for a new password either.
    const Case cases[] = {
        {"waived password", hashed, 1u, StartupForm::Template, {}},
        {"check without a password", std::nullopt, 0u, StartupForm::Template, {}},
        {"password, no check value", hashed, std::nullopt, StartupForm::Template, {kEnterPasswordMode}},
        {"check 2 is not a waiver", hashed, 2u, StartupForm::Template, {kEnterPasswordMode}},
        {"skin start, stored password", hashed, 0u, StartupForm::Skin, {kEnterPasswordMode}},
        {"skin start, waived", hashed, 1u, StartupForm::Skin, {}},
        {"skin start, nothing stored", std::nullopt, std::nullopt, StartupForm::Skin, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings = {};
        settings.stored = c.stored;
        settings.check = c.check;
        // A prompter for each case, because an answer left unused where nothing is asked would be
        // handed to the next case.
        ScriptedPrompter own;
        own.AnswerViewerPasswords({{true, "right", false}});
        EXPECT_TRUE(CheckStartupPassword({settings, own, Strings(), kKorean, kFewIterations}, c.form, wrong));
        std::vector<int> modes;
        for (const auto& q : own.Asked())
            modes.push_back(q.mode);
        EXPECT_EQ(modes, c.modes);
    }
}

TEST_F(StartupCheck, OldValueAcceptedAndRewrittenHashed)
{
    // The password mixes a Hangul syllable with ASCII, so it is accepted only if the check decodes
    // the old value with the Korean code page before hashing it.
    settings.stored = EncodeLegacyPassword("\xEA\xB0\x80pw", kKorean);
    settings.check = 0;
    prompter.AnswerViewerPasswords({{true, "\xEA\xB0\x80pw", false}});
    EXPECT_TRUE(Run());
    ASSERT_TRUE(settings.stored);
    EXPECT_TRUE(IsHashedPassword(*settings.stored));
    EXPECT_TRUE(StoredPasswordMatches(*settings.stored, "\xEA\xB0\x80pw", kKorean));
}

TEST_F(StartupCheck, IniPasswordAskedNothingWrittenBack)
{
    // The settings have no stored password here, so the one from the ini file is used. Three wrong
    // entries still refuse the start, but leave no mark, unlike a failure on a stored password.
    settings.ini = IniPassword{EncodeLegacyPassword("ini-pw", kKorean), 0};
    prompter.AnswerViewerPasswords({{true, "a"}, {true, "b"}, {true, "c"}});
    EXPECT_FALSE(Run());
    EXPECT_EQ(DialogModes(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(settings.marks, 0);
    // The save box is ticked, yet neither the password nor the waiver goes to the settings; an ini
    // password stays where it came from.
    prompter.AnswerViewerPasswords({{true, "ini-pw", true}});
    EXPECT_TRUE(Run());
    EXPECT_FALSE(settings.stored);
    EXPECT_FALSE(settings.check);

    settings.ini->check = 1; // its own waiver
    EXPECT_TRUE(Run());
    // Three dialogs from the failed run and one from the next make 4; the waived run adds none.
    EXPECT_EQ(DialogModes().size(), 4u);
}

class ChangePage : public ::testing::Test {
protected:
    FakeSettings settings;
    ScriptedPrompter prompter;
    PasswordChangePage page{settings, prompter, Strings(), kKorean, kFewIterations};

    // Sets the three fields as if typed. Needed before each Change that should succeed, since an
    // attempt can clear them.
    void Fill(const char* current, const char* fresh, const char* verify)
    {
        page.SetCurrent(current);
        page.SetNew(fresh);
        page.SetVerify(verify);
    }
};

TEST_F(ChangePage, NoStoredPasswordGreysTheCurrentRowThenStoresAHash)
{
    Fill("", "new", "new");
    // With nothing stored, the first attempt only reports this and turns off the current-password
    // row. Nothing is saved and the fields are emptied, so the new password has to be entered
    // again.
    page.Change();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{Text(61472)});
    EXPECT_FALSE(page.CurrentRowEnabled());
    EXPECT_TRUE(page.Cleared());
    EXPECT_EQ(page.Focus(), PasswordChangePage::Field::New);
    EXPECT_FALSE(settings.stored);

    Fill("", "new", "new");
    page.Change();
    EXPECT_EQ(prompter.MessageTexts().back(), Text(61469));
    // Now that a password exists the row is enabled again, and the next change will need the
    // current one.
    EXPECT_TRUE(page.CurrentRowEnabled());
    ASSERT_TRUE(settings.stored);
    EXPECT_TRUE(StoredPasswordMatches(*settings.stored, "new", kKorean));
}

TEST_F(ChangePage, AnswersTable)
{
    struct Case {
        const char* current;
        const char* fresh;
        const char* verify;
        uint32_t message;
        PasswordChangePage::Field focus;
        bool cleared;
        bool changed;
    };
    using F = PasswordChangePage::Field;
    // An empty field is reported with the focus on it and the other entries kept. A wrong current
    // password or a verify that differs clears the fields instead. Success clears them as well and
    // leaves no focus.
    const Case cases[] = {
        {"", "n", "n", 61467, F::Current, false, false},
        {"old", "", "n", 61464, F::New, false, false},
        {"old", "n", "", 61468, F::Verify, false, false},
        {"wrong", "n", "n", 61471, F::Current, true, false},
        {"old", "n1", "n2", 61470, F::New, true, false},
        {"old", "n", "n", 61469, F::None, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.fresh + "/" + c.verify);
        // Set again for each case, because a successful change replaces the old coding with a
        // hash.
        settings.stored = EncodeLegacyPassword("old", kKorean); // an older install's value
        Fill(c.current, c.fresh, c.verify);
        page.Change();
        EXPECT_EQ(prompter.MessageTexts().back(), Text(c.message));
        EXPECT_EQ(page.Focus(), c.focus);
        EXPECT_EQ(page.Cleared(), c.cleared);
        EXPECT_EQ(IsHashedPassword(*settings.stored), c.changed);
        // The verify text must match the stored value after a change and must not after a refusal;
        // none of the refused cases uses "old" there, so a match would mean that something was
        // written.
        EXPECT_EQ(StoredPasswordMatches(*settings.stored, c.verify, kKorean), c.changed);
    }
}

TEST_F(ChangePage, SaveBoxWrittenAtOnce)
{
    EXPECT_FALSE(page.SaveChecked());
    // The box is stored without a call to Change, as 1 or 0, and read back by SaveChecked.
    page.SaveClicked(true);
    EXPECT_EQ(settings.check, 1u);
    EXPECT_TRUE(page.SaveChecked());
    page.SaveClicked(false);
    EXPECT_EQ(settings.check, 0u);
}

// The real store under QARN_HOME: after setting, rewriting and checking
// passwords, no file holds a password, nor its old coding.
TEST(StorePasswordSettings, NoPasswordNorItsOldCodingInAnyFile)
{
    const platform::Volumes& volumes = platform::Volumes::Instance();
    const AppFiles files(volumes);
    // The callback tells the settings whether the recorder is present; false leaves the ini file
    // in use as a source.
    StorePasswordSettings settings(files, [] { return false; });
    ScriptedPrompter prompter;
    int wrong = 0;
    const StartupPasswordContext context{settings, prompter, Strings(), 1252, kFewIterations};

    // Unusual enough that finding it in a file means a leak and not a chance match.
    const std::string plain = "Tr1cky-Secret";
    CRegistry store(CRegistry::Root::CurrentUser);
    // Plants the old coding first, so the scan below also proves that the rewrite leaves no copy
    // of it behind.
    store.WriteString("Software\\QarnTech\\Qarn\\", "QarnPassWord", EncodeLegacyPassword(plain, 1252));
    prompter.AnswerViewerPasswords({{true, plain, false}});
    ASSERT_TRUE(CheckStartupPassword(context, StartupForm::Template, wrong));
    ASSERT_TRUE(settings.StoredPassword());
    EXPECT_TRUE(IsHashedPassword(*settings.StoredPassword()));
    // A default answer is refused, and the refusal writes the mark through the real store, where
    // it is read back as "1".
    prompter.AnswerViewerPasswords({ViewerPasswordAnswer{}});
    EXPECT_FALSE(CheckStartupPassword(context, StartupForm::Template, wrong));
    std::string mark;
    store.ReadString("Software\\QarnTech\\Qarn\\Filter", "Check Password", &mark);
    EXPECT_EQ(mark, "1");

    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(platform::QarnHome())) {
        if (!entry.is_regular_file())
            continue;
        ++scanned;
        // Files are searched as raw bytes, whatever their format, both for the password and for
        // its Base64 form.
        const std::string bytes = test::ReadFile(entry.path());
        EXPECT_EQ(bytes.find(plain), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find(EncodeLegacyPassword(plain, 1252)), std::string::npos) << entry.path();
    }
    // Without this the test would pass on an empty folder, where there is nothing to search.
    EXPECT_GT(scanned, 0);
}

TEST(StorePasswordSettings, ViewerIniReadOnlyWithoutTheRecorder)
{
    const AppFiles files(platform::Volumes::Instance());
    // This is the last of the places AppFiles searches, so the file is found only if no earlier
    // place holds a Viewer.ini.
    ASSERT_TRUE(test::WriteFile(platform::QarnHome() / "C" / "QarnTech" / "Halvik" / "Viewer.ini",
                                "[QarnViewer]\nPassword=aW5p\nPasswordCheck=1\n"));
    bool recorder = false;
    // The flag is captured by reference and asked on each read, so changing it later affects the
    // same settings object.
    StorePasswordSettings settings(files, [&recorder] { return recorder; });
    const auto ini = settings.IniFilePassword();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->password, "aW5p");
    EXPECT_EQ(ini->check, 1u);
    recorder = true;
    // With the recorder present the ini password is not offered, although the file has not
    // changed.
    EXPECT_FALSE(settings.IniFilePassword());
}

} // namespace
} // namespace qarn::shell
