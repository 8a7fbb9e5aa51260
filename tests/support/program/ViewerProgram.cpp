/*
 * Runs the viewer as a separate process in a folder of its own and drives it over local sockets.
 * The constructor lays out drive C, the runtime folder and the environment, and the archive,
 * settings and skin helpers can then add files. Start launches the program and polls its agent
 * socket until it answers; after that Ask sends one request line per connection, and the waiting
 * methods poll until a time limit or the end of the process. Stop and WaitForExit give the exit
 * code, and the destructor kills a process that still runs.
 */
#include "ViewerProgram.h"

#include "Platform/Profile.h"
#include "TestEnvironment.h"
#include "tools/qsfgen/ArchiveGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qarn::test {
namespace {

constexpr int kAskWaitMs = 10000;
constexpr unsigned kPollPauseMs = 50;

// A short path naming `folder`: a local socket's path may not exceed 107
// bytes, and a build tree deep in the file system makes the test folders
// longer than that.
fs::path ShortLinkTo(const fs::path& folder)
{
    // The process id keeps test processes running side by side apart, the counter the links within
    // one. A name left behind by an earlier process with the same id is skipped by trying the next
    // number.
    static std::atomic<int> counter{0};
    for (;;) {
        const fs::path link = fs::temp_directory_path() /
            ("qarn-program-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code error;
        fs::create_directory_symlink(folder, link, error);
        if (!error)
            return link;
        // Another error would come back on each try, so the folder itself is the answer. The
        // destructor sees m_sockets equal to m_folder then and removes nothing.
        if (error != std::errc::file_exists)
            return folder;
    }
}

// One request line over a fresh connection; its reply line.
std::string Exchange(const fs::path& socketPath, const std::string& line, int timeoutMs)
{
    // Connecting, writing and reading each get the full timeout, so one exchange can last about
    // three times timeoutMs.
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    if (!socket.waitForConnected(timeoutMs))
        return "<no reply>";
    socket.write(QByteArray::fromStdString(line) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return "<no reply>";
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // A reply may arrive in pieces, so reading goes on until a newline. Each wait gets just the
    // time left: with a timeout of 1000 ms and 300 ms used, the next lasts at most 700 ms.
    while (!reply.contains('\n') && timer.elapsed() < timeoutMs) {
        if (!socket.waitForReadyRead(static_cast<int>(timeoutMs - timer.elapsed())))
            break;
        reply += socket.readAll();
    }
    // A line cut short counts as no reply, while a bare newline gives an empty string;
    // WaitForNoModal depends on that difference.
    if (!reply.contains('\n'))
        return "<no reply>";
    return reply.left(reply.indexOf('\n')).toStdString();
}

} // namespace

// m_sockets is made from m_folder, so the class must declare m_folder first: members are
// initialized in the order of declaration.
ViewerProgram::ViewerProgram(const std::string& name)
    : m_folder(MakeTempFolder("program-" + name)), m_sockets(ShortLinkTo(m_folder)), m_program(QARN_VIEWER_PROGRAM)
{
    fs::create_directories(DriveC());
    fs::create_directories(m_folder / "run");
    fs::permissions(m_folder / "run", fs::perms::owner_all);
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert("QARN_HOME", QString::fromStdString(Home().string()));
    m_environment.insert("QARN_DRIVES", QString::fromStdString("C=" + DriveC().string()));
    // The socket paths go through the short link and the other paths through the real folder. Both
    // lead to the same files.
    m_environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((m_sockets / "run").string()));
    m_environment.insert("QARN_TEST_AGENT", QString::fromStdString((m_sockets / "agent.socket").string()));
    m_environment.insert("QT_QPA_PLATFORM", "offscreen");
    m_environment.insert("QARN_AUDIO", "null");
    m_environment.insert("TZ", "UTC");
    m_environment.insert("LC_ALL", "C.UTF-8");
    m_process.setProcessEnvironment(m_environment);
    // Files, not pipes: nothing here runs an event loop to drain a pipe.
    m_process.setStandardOutputFile(QString::fromStdString((m_folder / "stdout.txt").string()));
    m_process.setStandardErrorFile(QString::fromStdString((m_folder / "stderr.txt").string()));
}

ViewerProgram::~ViewerProgram()
{
    if (Running()) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    if (m_trace >= 0)
        ::close(m_trace);
    // fs::remove deletes the link itself and does not follow it, so the test folder with its
    // output files stays.
    if (m_sockets != m_folder) {
        std::error_code ignored;
        fs::remove(m_sockets, ignored);
    }
}

void ViewerProgram::WriteArchive(int cameras, int minutesPerFile)
{
    WriteArchive(cameras, minutesPerFile, [](qsfgen::SamplePlan&) {});
}

// The callback changes m_plan itself, so the member still describes the archive as it was written,
// edits included.
void ViewerProgram::WriteArchive(int cameras, int minutesPerFile, const std::function<void(qsfgen::SamplePlan&)>& edit)
{
    qsfgen::GeneratorOptions options;
    options.drive = DriveC();
    options.cameras = cameras;
    options.hours = 1;
    options.width = 176;
    options.height = 144;
    options.minutesPerFile = minutesPerFile;
    qsfgen::GeneratorReport report;
    std::string error;
    m_plan = qsfgen::PlanSample(options);
    edit(m_plan);
    // A failed ASSERT leaves just this function. A caller that must not go on has to check for it,
    // as WriteArchiveCopy does.
    ASSERT_TRUE(qsfgen::GenerateArchive(m_plan, "", 2, report, error)) << error;
}

void ViewerProgram::WriteArchiveCopy(int cameras)
{
    ASSERT_NO_FATAL_FAILURE(WriteArchive(cameras));
    int removed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(DriveC() / "QarnTech" / "log"))
        if (entry.path().extension() == ".RSF" && fs::remove(entry.path()))
            ++removed;
    ASSERT_EQ(removed, cameras) << "one day index file a camera";
}

void ViewerProgram::UseFormLayout()
{
    // WriteFile creates the Skin folder, so this also works before the program folder exists.
    WriteFile(ProgramFolder() / "Skin" / "V_USA.xml", "<Skin/>");
}

// Mirrors the build folder in the test folder, leaving out the skin, and points m_program at the
// mirror. Start and StartSecond read m_program when they launch, so this has to come before them.
void ViewerProgram::WithoutSkin()
{
    const fs::path built = fs::path(QARN_VIEWER_PROGRAM).parent_path();
    const fs::path folder = m_folder / "bin";
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name == "skin" || name == "Skin")
            continue;
        std::error_code ec;
        if (entry.path() == fs::path(QARN_VIEWER_PROGRAM)) {
            // A link of the file itself: the program's own folder is where it
            // was started from.
            fs::create_hard_link(entry.path(), folder / name, ec);
            // A hard link cannot cross file systems; when the build and test folders lie on
            // different ones, a copy takes its place.
            if (ec)
                fs::copy_file(entry.path(), folder / name, ec);
        } else {
            fs::create_symlink(entry.path(), folder / name, ec);
        }
    }
    m_program = folder / fs::path(QARN_VIEWER_PROGRAM).filename();
}

platform::KeyStore ViewerProgram::UserStore() const
{
    return platform::KeyStore(platform::Hive::CurrentUser, Home() / "HKEY_CURRENT_USER.reg");
}

std::optional<std::string> ViewerProgram::UserSetting(const std::string& section, const std::string& name) const
{
    return platform::profile::Read(ProgramFolder() / "QarnUser.ini", section, name);
}

bool ViewerProgram::SetUserSetting(const std::string& section, const std::string& name, const std::string& value)
{
    // Settings may be written before the program has run for the first time, when this folder need
    // not exist yet.
    fs::create_directories(ProgramFolder());
    return platform::WritePrivateProfileString(section.c_str(), name.c_str(), value.c_str(),
        ProgramFolder() / "QarnUser.ini");
}

bool ViewerProgram::SetFactorySetting(const std::string& section, const std::string& name, const std::string& value)
{
    fs::create_directories(ProgramFolder());
    return platform::WritePrivateProfileString(section.c_str(), name.c_str(), value.c_str(),
        ProgramFolder() / "QarnFactory.ini");
}

// Takes effect at the next Start or StartSecond; a process already running keeps the environment
// it was started with.
void ViewerProgram::SetEnvironment(const QString& name, const QString& value)
{
    m_environment.insert(name, value);
    m_process.setProcessEnvironment(m_environment);
}

bool ViewerProgram::Start(const QStringList& arguments)
{
    m_process.setProcessEnvironment(m_environment);
    m_process.setProgram(QString::fromStdString(m_program.string()));
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(kWaitMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kWaitMs) {
        // A program that ends during startup fails at once instead of using up the whole wait.
        if (!Running())
            return false;
        // What the reply says does not matter here: a dialog title or an empty line both prove
        // that the agent is listening.
        if (Exchange(m_sockets / "agent.socket", "modal", 1000) != "<no reply>")
            return true;
        QThread::msleep(kPollPauseMs);
    }
    return false;
}

std::string ViewerProgram::Ask(const std::string& request)
{
    // With the process gone there is nobody to answer, so the marker is returned without trying to
    // connect.
    if (!Running())
        return "<no reply>";
    return Exchange(m_sockets / "agent.socket", request, kAskWaitMs);
}

bool ViewerProgram::WaitFor(const std::string& request, const std::string& expected, int timeoutMs)
{
    return WaitUntil([&] { return Ask(request) == expected; }, timeoutMs);
}

// The check runs before the time limit is looked at, so it runs at least once even with a timeout
// of 0. The limit is not exact: a check that calls Ask can block for kAskWaitMs or longer, well
// past a timeout of 2000 ms.
bool ViewerProgram::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (done())
            return true;
        if (timer.elapsed() > timeoutMs || !Running())
            return false;
        QThread::msleep(kPollPauseMs);
    }
}

std::string ViewerProgram::WaitForModal(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const std::string title = Ask("modal");
        // An empty reply means that no dialog is open, so polling goes on; the same empty string
        // is returned when time runs out or the program ends.
        if (!title.empty() && title != "<no reply>")
            return title;
        if (timer.elapsed() > timeoutMs || !Running())
            return {};
        QThread::msleep(kPollPauseMs);
    }
}

bool ViewerProgram::WaitForNoModal(int timeoutMs)
{
    // A program that has ended answers "<no reply>", which differs from "", so it does not pass
    // for one without a dialog.
    return WaitFor("modal", "", timeoutMs);
}

std::string ViewerProgram::HandOff(const std::string& line, int timeoutMs)
{
    return Exchange(m_sockets / "run" / "QarnViewer.sock", line, timeoutMs);
}

std::optional<int> ViewerProgram::StartSecond(const QStringList& arguments, int timeoutMs)
{
    QProcess second;
    QProcessEnvironment environment = m_environment;
    // The agent socket belongs to the first process. The second one shares everything else, the
    // runtime folder included.
    environment.remove("QARN_TEST_AGENT");
    second.setProcessEnvironment(environment);
    second.start(QString::fromStdString(m_program.string()), arguments);
    if (!second.waitForFinished(timeoutMs)) {
        second.kill();
        second.waitForFinished(timeoutMs);
        return std::nullopt;
    }
    // No value means that the second process crashed or, above, had to be killed after the
    // timeout; an exit code means it ended by itself.
    return second.exitStatus() == QProcess::NormalExit ? std::optional<int>(second.exitCode()) : std::nullopt;
}

fs::path ViewerProgram::Grab(const std::string& name, const std::string& selector)
{
    QDir().mkpath(QARN_PROGRAM_SCREENSHOT_DIR);
    const fs::path path = fs::path(QARN_PROGRAM_SCREENSHOT_DIR) / (name + ".png");
    // With the name "main" the request is "grab <folder>/main.png", and a selector follows after
    // one more space. A reply other than "ok" gives an empty path.
    const std::string request = "grab " + path.string() + (selector.empty() ? "" : " " + selector);
    return Ask(request) == "ok" ? path : fs::path();
}

int ViewerProgram::Stop(int signal)
{
    // This check must come before the kill: processId() is 0 for a process that is not running,
    // and kill with 0 would signal the test's whole process group.
    if (!Running())
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    if (!m_process.waitForFinished(kWaitMs))
        return -1;
    // Dying from the signal counts as a crash and gives -1, so a real exit code shows that the
    // program handled the signal and exited by itself.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int ViewerProgram::WaitForExit(int timeoutMs)
{
    // Sends no signal; after a timeout the program is still running and can be waited for again.
    if (Running() && !m_process.waitForFinished(timeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

std::string ViewerProgram::StandardError()
{
    return ReadFile(m_folder / "stderr.txt");
}

bool ViewerProgram::ListenToTrace()
{
    // The program's runtime folder as it names it: the monitor's socket there.
    const std::string path = (RuntimeFolder() / "ForDebug.sock").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero: with the 108 bytes of sun_path on Linux, 107
    // characters fit and 108 do not. A second call while listening is refused too.
    if (m_trace >= 0 || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Datagrams keep each message whole, and the non-blocking mode lets TraceLines stop when none
    // is waiting.
    m_trace = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_trace >= 0 && ::bind(m_trace, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (m_trace >= 0)
        ::close(m_trace);
    // Back to -1, so the destructor does not close the descriptor again and a later call can try
    // anew.
    m_trace = -1;
    return false;
}

// Takes in the datagrams waiting now and returns all lines collected so far, not just the new
// ones.
std::vector<std::string> ViewerProgram::TraceLines()
{
    char block[512];
    for (ssize_t got; m_trace >= 0 && (got = ::recv(m_trace, block, sizeof block, 0)) > 0;) {
        // A level byte, "YYYY/MM/DD hh:mm:ss:mmmm - ", the message, a zero byte.
        const std::string line(block + 1, ::strnlen(block + 1, static_cast<size_t>(got - 1)));
        // Cuts at the first separator alone, so a message may contain " - " itself: after the time
        // stamp, "open - ok" stays whole. A line without a separator is kept as it came.
        const size_t message = line.find(" - ");
        m_traceLines.push_back(message == std::string::npos ? line : line.substr(message + 3));
    }
    return m_traceLines;
}

} // namespace qarn::test
