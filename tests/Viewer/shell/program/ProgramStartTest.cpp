// QarnViewer's start as a person meets it: the viewer password, the
// missing skin, and the first archive moment, in the built program.

#include "Viewer/shell/core/PasswordHash.h"
#include "TestEnvironment.h"
#include "ProgramSteps.h"
#include "ViewerProgram.h"

#include <QImage>

#include <gtest/gtest.h>

#include <csignal>

namespace qarn::test {
namespace {

constexpr const char* kPasswordKey = "QarnTech\\Qarn";
constexpr const char* kPasswordValue = "QarnPassWord";

bool IsHash(const std::optional<std::string>& stored)
{
    return stored && stored->rfind("$pbkdf2-sha256$", 0) == 0;
}

// A clean form start asks for a first password, with its confirmation, and
// stores it hashed; the next start asks for it and a wrong one is refused
// with a message before the right one lets the view start.
TEST(ProgramPassword, CleanStartSetsAFirstPasswordThatTheNextStartAsksFor)
{
    ViewerProgram viewer("first-password");
    viewer.UseFormLayout();
    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "Welcome to Viewer !");
    EXPECT_EQ(viewer.Ask("text prompt"), "Please enter new password for Viewer.");
    EXPECT_FALSE(viewer.Grab("password_start_form").empty());
    EXPECT_EQ(viewer.Ask("probe ready"), "0");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "4321"));
    ASSERT_TRUE(viewer.WaitFor("text prompt", "Enter the password again to confirm."));
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "4321"));
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    EXPECT_TRUE(IsHash(viewer.UserSetting(kPasswordKey, kPasswordValue)));
    EXPECT_EQ(viewer.Stop(), 0);

    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1111"));
    ASSERT_TRUE(viewer.WaitFor("find qt_msgbox_label", "1"));
    EXPECT_EQ(viewer.Ask("text qt_msgbox_label"), "Incorrect password.  Plaese try again.");
    ASSERT_EQ(viewer.Ask("click OK"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", "Input Viewer Password"));
    ASSERT_TRUE(viewer.WaitFor("text videoEdit", ""));
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "4321"));
    EXPECT_TRUE(viewer.WaitFor("probe ready", "1"));
    EXPECT_EQ(viewer.Stop(), 0);
}

// The skin start asks for a stored password; one stored in the old coding
// is rewritten as a hash once it was entered right. Cancelling refuses the
// start and ends the program.
TEST(ProgramPassword, SkinStartAsksForAStoredPasswordAndRewritesAnOldOneHashed)
{
    ViewerProgram viewer("stored-password");
    ASSERT_TRUE(viewer.SetUserSetting(kPasswordKey, kPasswordValue, shell::EncodeLegacyPassword("1234", 1252)));
    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    EXPECT_FALSE(viewer.Grab("password_start_skin").empty());
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    EXPECT_TRUE(IsHash(viewer.UserSetting(kPasswordKey, kPasswordValue)));
    EXPECT_EQ(viewer.Stop(), 0);

    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    ASSERT_EQ(viewer.Ask("click cancel"), "ok");
    EXPECT_EQ(viewer.WaitForExit(), 0) << viewer.StandardError();
    EXPECT_EQ(viewer.UserSetting("Qarn\\Filter", "Check Password"), "1");
}

// The start writes "CDSearch" to the viewer's ini file (made in the shared
// program folder when there is none), gives the engine the processor clock
// of the settings, and leaves the view paused: Search shows the please-wait
// window while the day loads, then the pictures of the chosen moment, and
// waits for Play.
TEST(ProgramStart, WritesCdSearchKeepsTheProcessorClockAndSearchLeavesTheViewPaused)
{
    ViewerProgram viewer("start-state");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    // The start line sets the pickers; Search goes there.
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", "09:00:10", "01"}));
    const std::string ini = ReadFile(viewer.DriveC() / "Program Files" / "Norvat" / "Viewer" / "Viewer.ini");
    EXPECT_NE(ini.find("[QarnViewer]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CDSearch=1"), std::string::npos) << ini;
    const auto mhz = platform::KeyStore(platform::Hive::LocalMachine)
                         .GetDword("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "~MHz");
    EXPECT_EQ(viewer.Ask("probe processorMhz"), std::to_string(mhz.value_or(0)));
    EXPECT_EQ(viewer.Ask("probe playMode"), "13");
    // The sites were set up behind the please-wait window.
    const int atStart = std::stoi(viewer.Ask("probe processing"));
    EXPECT_GE(atStart, 1);
    EXPECT_EQ(viewer.Ask("find Please_wait_for_a_moment."), "0");

    ASSERT_EQ(viewer.Ask("click 1033"), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
    EXPECT_EQ(viewer.Ask("probe playMode"), "13");
    EXPECT_EQ(viewer.Ask("enabled 1111"), "1"); // Play
    // The day's load showed the please-wait window, which is gone again.
    EXPECT_GT(std::stoi(viewer.Ask("probe processing")), atStart);
    EXPECT_EQ(viewer.Ask("find Please_wait_for_a_moment."), "0");
    EXPECT_FALSE(viewer.Grab("search_paused").empty());
    EXPECT_EQ(viewer.Stop(), 0);
}

// The option sheet's "Setup Password" page (form layout) has its rows and
// changes the password: the next start takes the new one only.
TEST(ProgramPassword, SetupPasswordPageChangesThePassword)
{
    ViewerProgram viewer("password-page");
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer));
    const std::optional<std::string> before = viewer.UserSetting(kPasswordKey, kPasswordValue);
    ASSERT_TRUE(viewer.WaitFor("enabled 1108", "1"));
    ASSERT_EQ(viewer.Ask("click 1108"), "ok"); // Option
    ASSERT_FALSE(viewer.WaitForModal().empty());
    for (const char* row : {"currentEdit", "newEdit", "verifyEdit", "savePassword", "change"})
        EXPECT_EQ(viewer.Ask(std::string("find ") + row), "1") << row;
    EXPECT_FALSE(viewer.Grab("option_sheet_password_page").empty());
    ASSERT_EQ(viewer.Ask("type currentEdit 1234"), "ok");
    ASSERT_EQ(viewer.Ask("type newEdit 5678"), "ok");
    ASSERT_EQ(viewer.Ask("type verifyEdit 5678"), "ok");
    ASSERT_TRUE(viewer.WaitFor("text verifyEdit", "5678"));
    ASSERT_EQ(viewer.Ask("click change"), "ok");
    ASSERT_TRUE(viewer.WaitFor("text qt_msgbox_label", "Password changed.")) << viewer.Ask("text qt_msgbox_label") << viewer.Ask("modal");
    ASSERT_EQ(viewer.Ask("click OK"), "ok");
    ASSERT_TRUE(viewer.WaitFor("text currentEdit", ""));
    const std::optional<std::string> after = viewer.UserSetting(kPasswordKey, kPasswordValue);
    EXPECT_TRUE(IsHash(after));
    EXPECT_NE(after, before);
    EXPECT_EQ(viewer.Stop(), 0);
    ASSERT_NO_FATAL_FAILURE(StartAgainWithPassword(viewer, "5678"));
}

// Without any language skin the program says which file it missed; a
// termination signal while that box is open still ends the program.
TEST(ProgramStart, TerminationWhileTheMissingSkinBoxIsOpenEndsTheProgram)
{
    ViewerProgram viewer("no-skin");
    viewer.WithoutSkin();
    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "QarnViewer");
    EXPECT_NE(viewer.Ask("text qt_msgbox_label").find("v_usa.xml"), std::string::npos)
        << viewer.Ask("text qt_msgbox_label");
    EXPECT_EQ(viewer.Stop(SIGTERM), 0) << viewer.StandardError();
}

} // namespace
} // namespace qarn::test

namespace qarn::test {
namespace {

// Without a skin file the start shows the splash after the missing-skin
// box: the logo file when there is one, else the built-in picture; none
// when the profile turned it off.
TEST(ProgramStart, TheSplashFollowsTheMissingSkinBox)
{
    struct Case {
        const char* name;
        bool logo;
        std::optional<uint32_t> setting;
        const char* expected;
    };
    for (const Case& c : {Case{"sp-own", false, std::nullopt, "555x292"}, Case{"sp-logo", true, std::nullopt, "40x30"},
             Case{"sp-off", false, 0u, "off"}}) {
        SCOPED_TRACE(c.name);
        ViewerProgram viewer(c.name);
        viewer.WithoutSkin();
        if (c.logo) {
            QImage logo(40, 30, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            std::filesystem::create_directories(viewer.ProgramFolder() / "Logo");
            ASSERT_TRUE(logo.save(QString::fromStdString((viewer.ProgramFolder() / "Logo" / "ViewerLogo.bmp").string()), "BMP"));
        }
        if (c.setting) {
            ASSERT_TRUE(viewer.UserStore().SetDword("Software\\QarnTech\\QarnViewer\\Options", "SplashWnd", *c.setting));
        }
        ASSERT_TRUE(viewer.Start()) << viewer.StandardError();
        ASSERT_EQ(viewer.WaitForModal(), "QarnViewer");
        EXPECT_EQ(viewer.Ask("probe splash"), "none") << "not before the box is answered";
        ASSERT_EQ(viewer.Ask("click OK"), "ok");
        EXPECT_TRUE(viewer.WaitUntil([&] { return viewer.Ask("probe splash") != "none"; }));
        EXPECT_EQ(viewer.Ask("probe splash"), c.expected);
        EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
    }
}

// A start that plays through the sound library (no QARN_AUDIO=null): what
// ALSA and JACK say while they look for a device goes to the debug trace,
// and standard error holds none of it.
TEST(ProgramStart, TheSoundLibrariesSpeakToTheTraceNotToStandardError)
{
    ViewerProgram viewer("sound-noise");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    viewer.SetEnvironment("QARN_AUDIO", "device");
    ASSERT_TRUE(viewer.ListenToTrace());
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", "09:00:10", "01"}));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
    ASSERT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
    ASSERT_EQ(viewer.Ask("click 1111"), "ok"); // Play: camera 1 has sound
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "14"));
    const auto saidSomething = [&] {
        for (const std::string& line : viewer.TraceLines()) {
            if (line.starts_with("ALSA lib ") || line.starts_with("JACK "))
                return true;
        }
        return false;
    };
    // Without a sound card ALSA always names the card it did not find; with
    // one it may say nothing.
    if (!std::filesystem::exists("/proc/asound/cards")) {
        EXPECT_TRUE(viewer.WaitUntil(saidSomething));
    }
    EXPECT_EQ(viewer.Stop(), 0);
    const std::string standardError = viewer.StandardError();
    for (const char* word : {"ALSA", "alsa", "JACK", "jack"})
        EXPECT_EQ(standardError.find(word), std::string::npos) << standardError;
}

} // namespace
} // namespace qarn::test
