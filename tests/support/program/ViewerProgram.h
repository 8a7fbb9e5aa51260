#pragma once
// The built QarnViewer as a process, for tests of the whole program.
//
// Each ViewerProgram has its own folder (below the test process's folder):
// its own QARN_HOME (settings in <home>/HKEY_CURRENT_USER.reg, drive C: in
// <home>/C), its own XDG_RUNTIME_DIR (so its single-instance socket is its
// own) and offscreen windows. The program serves a test agent on a socket of
// that folder (QARN_TEST_AGENT; see Viewer/shell/ProgramAgent.h for the
// requests), which finds widgets by object name, button text or window
// title, clicks and types into them (also inside modal dialogs), reads their
// text and state, grabs pictures of them and reads probes the program
// registered ("probe ready", "probe playMode").
//
// Use:
//   qarn::test::ViewerProgram viewer("password-start");
//   ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4)); // 5 Jan 2024 09:00, 176x144
//   viewer.UserStore().SetString("Software\\QarnTech\\...", "Name", "text");
//   ASSERT_TRUE(viewer.Start());                       // up, agent answering
//   ASSERT_EQ(viewer.WaitForModal(), "QarnViewer Password"); // a modal's title
//   viewer.Ask("type @QLineEdit#0 1234");
//   viewer.Ask("click OK");
//   ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
//   EXPECT_EQ(viewer.HandOff("0x5608 0 0"), "1");       // the other programs' socket
//   viewer.Grab("password_start");                      // <build>/screenshots/program/
//   EXPECT_EQ(viewer.Stop(), 0);                        // SIGTERM, normal exit
//
// Waits are bounds for a stuck program, never speed figures. Without a skin
// override the program finds the default skin the build put beside it;
// UseFormLayout() gives it an empty skin file, which it takes for the form.

#include "Platform/KeyStore.h"
#include "tools/qsfgen/SamplePlan.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qarn::test {

class ViewerProgram {
public:
    static constexpr int kWaitMs = 30000;

    // A short name: the folder holds the program's sockets, whose paths
    // are limited to about 100 characters.
    explicit ViewerProgram(const std::string& name);
    ~ViewerProgram();
    ViewerProgram(const ViewerProgram&) = delete;
    ViewerProgram& operator=(const ViewerProgram&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path Home() const { return m_folder / "home"; }
    // The program's XDG_RUNTIME_DIR as it is given to it (a short link into
    // Folder()), where its single-instance socket and lock files lie.
    std::filesystem::path RuntimeFolder() const { return m_sockets / "run"; }
    std::filesystem::path DriveC() const { return Home() / "C"; }
    // The writable program folder, C:\QarnTech\Bin.
    std::filesystem::path ProgramFolder() const { return DriveC() / "QarnTech" / "Bin"; }

    // A generated archive on C: (5 January 2024 from 09:00, one hour, two
    // files of `minutesPerFile` minutes an hour, 176 x 144 at 1 picture a second, the
    // third camera's files protected by "1234"). Use under
    // ASSERT_NO_FATAL_FAILURE.
    void WriteArchive(int cameras = 4, int minutesPerFile = 2);
    // The same with the plan's recordings changed by `edit` before they are
    // written (other moments and lengths of files).
    void WriteArchive(int cameras, int minutesPerFile, const std::function<void(qsfgen::SamplePlan&)>& edit);
    // What WriteArchive generated (its cameras, recordings and options).
    const qsfgen::SamplePlan& Plan() const { return m_plan; }
    // The same archive as a copy holds it: without the day index files, so
    // the program scans the day folder and gives the first camera's
    // point-of-sale files a channel of their own (the channel after the
    // cameras).
    void WriteArchiveCopy(int cameras = 4);
    // An empty language skin: the program shows its form layout.
    void UseFormLayout();
    // Starts the program from a folder of its own that holds everything the
    // build put beside it but the skin: it finds no language skin at all.
    void WithoutSkin();
    // The program's current-user key store (settings before the start, what
    // it stored afterwards).
    platform::KeyStore UserStore() const;
    // The current user's settings file, C:\QarnTech\Bin\QarnUser.ini (the
    // section is a key path's last two parts, "QarnTech\\Qarn"): a value,
    // none when it is missing; and a value written before the start.
    std::optional<std::string> UserSetting(const std::string& section, const std::string& name) const;
    bool SetUserSetting(const std::string& section, const std::string& name, const std::string& value);
    // A factory setting of the machine, C:\QarnTech\Bin\QarnFactory.ini
    // (section "QarnTech\\FactoryDefault"), written before the start.
    bool SetFactorySetting(const std::string& section, const std::string& name, const std::string& value);
    // Adds or replaces a variable of the program's environment.
    void SetEnvironment(const QString& name, const QString& value);

    // Starts the program and waits until its agent answers. False when it
    // did not start or ended.
    bool Start(const QStringList& arguments = {});
    bool Running() const { return m_process.state() != QProcess::NotRunning; }

    // One agent request; "<no reply>" when the program did not answer.
    std::string Ask(const std::string& request);
    // Asks until the reply is `expected`.
    bool WaitFor(const std::string& request, const std::string& expected, int timeoutMs = kWaitMs);
    // Asks `done` until it holds, while the program runs.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    // The title of the modal dialog once one is open; empty when none came.
    std::string WaitForModal(int timeoutMs = kWaitMs);
    // Waits until no modal dialog is open.
    bool WaitForNoModal(int timeoutMs = kWaitMs);

    // One line to the program's single-instance socket, as another program
    // sends it ("0x5608 0 0"); the reply line, "<no reply>" without one.
    std::string HandOff(const std::string& line, int timeoutMs = kWaitMs);
    // A second start of the program in the same environment; its exit code
    // once it ended, nothing when it did not end in time.
    std::optional<int> StartSecond(const QStringList& arguments, int timeoutMs = kWaitMs);

    // Saves the active modal dialog (or the widget a selector names, or the
    // main window) as <build>/screenshots/program/<name>.png; its path, empty
    // when it failed.
    std::filesystem::path Grab(const std::string& name, const std::string& selector = {});

    // Sends `signal` and waits for the end: the exit code, -1 for a crash
    // or no end in time.
    int Stop(int signal = 15);
    // Waits until the program ends by itself: its exit code, -1 for a crash
    // or no end in time.
    int WaitForExit(int timeoutMs = kWaitMs);
    // What the program wrote to standard error so far.
    std::string StandardError();

    // Listens, as the trace monitor does, to the program's debug trace from
    // now on (call it before Start); false when the socket could not be
    // made. The trace lines that arrived so far, without their stamps.
    bool ListenToTrace();
    std::vector<std::string> TraceLines();

private:
    QProcessEnvironment Environment() const;

    std::filesystem::path m_folder;
    std::filesystem::path m_sockets; // a short link to m_folder, for the sockets' paths
    std::filesystem::path m_program;
    QProcessEnvironment m_environment;
    QProcess m_process;
    qsfgen::SamplePlan m_plan;
    int m_trace = -1; // the trace monitor's socket, when listening
    std::vector<std::string> m_traceLines;
};

} // namespace qarn::test
