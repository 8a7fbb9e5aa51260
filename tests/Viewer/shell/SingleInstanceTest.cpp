#include "Viewer/shell/SingleInstance.h"

#include "TestEnvironment.h"

#include <QByteArray>
#include <QEventLoop>
#include <QScopeGuard>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

constexpr int kWaitMs = 20000; // a bound for a stuck process, not a speed figure

// One probe process; reads its output line by line.
class Probe {
public:
    Probe(const fs::path& folder, const QStringList& arguments)
    {
        m_process.start(QARN_INSTANCE_PROBE, QStringList{QString::fromStdString(folder.string())} + arguments);
    }
    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    QString Line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kWaitMs))
                return "<no line>";
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    bool Finished() { return m_process.waitForFinished(kWaitMs) && m_process.exitCode() == 0; }
    void Kill()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(kWaitMs);
    }

private:
    QProcess m_process;
};

TEST(SingleInstance, SecondStartHandsOffTheStartTimeAndEnds)
{
    const fs::path folder = test::MakeTempFolder("instance");
    Probe first(folder, {});
    ASSERT_EQ(first.Line(), "first");

    Probe second(folder, {"2009-05-06", "13:45:30", "03"});
    EXPECT_EQ(second.Line(), "second sent");
    EXPECT_TRUE(second.Finished());
    EXPECT_EQ(first.Line(), "start 20090506 13453002");

    // Without a start time (or with a bad one) a second start sends nothing:
    // the next line the first prints is that of the start after them.
    for (const QStringList& quiet : {QStringList{}, QStringList{"1"}, QStringList{"2009-05-06", "13:45:30", "00"}}) {
        Probe other(folder, quiet);
        EXPECT_EQ(other.Line(), "second quiet");
        EXPECT_TRUE(other.Finished());
    }
    Probe last(folder, {"2024-12-31", "23:59:59", "32"});
    EXPECT_EQ(last.Line(), "second sent");
    EXPECT_EQ(first.Line(), "start 20241231 23595931");
}

TEST(SingleInstance, AfterTheFirstIsKilledANewStartIsFirst)
{
    const fs::path folder = test::MakeTempFolder("instance-killed");
    {
        Probe first(folder, {});
        ASSERT_EQ(first.Line(), "first");
        first.Kill();
    }
    EXPECT_TRUE(fs::exists(folder / kInstanceSocketName)); // left behind by the killed one
    Probe next(folder, {});
    EXPECT_EQ(next.Line(), "first");
    Probe second(folder, {"2009-05-06", "13:45:30", "03"});
    EXPECT_EQ(second.Line(), "second sent");
    EXPECT_EQ(next.Line(), "start 20090506 13453002");
}

// In-process server; a client thread talks to it while the test thread runs
// the server's event loop.
struct RecordingHandler : HandOffHandler {
    bool ready = true;
    std::vector<HandOffMessage> handled;
    bool Ready() const override { return ready; }
    int64_t Handle(const HandOffMessage& message) override
    {
        handled.push_back(message);
        return message.message ? 7 : 1;
    }
};

std::optional<int64_t> Exchange(const fs::path& socketPath, const QByteArray& bytes)
{
    QEventLoop loop;
    auto reply = std::async(std::launch::async, [&] {
        const auto quit = qScopeGuard([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(socketPath.string()));
        if (!socket.waitForConnected(kWaitMs))
            return std::optional<int64_t>();
        socket.write(bytes);
        socket.waitForBytesWritten(kWaitMs);
        QByteArray answer;
        while (!answer.contains('\n') && socket.waitForReadyRead(kWaitMs))
            answer += socket.readAll();
        return ParseHandOffReply(answer.toStdString());
    });
    loop.exec();
    return reply.get();
}

TEST(InstanceServer, RepliesAndRefusals)
{
    const fs::path socketPath = test::MakeTempFolder("server") / kInstanceSocketName;
    RecordingHandler handler;
    InstanceServer server(handler);
    ASSERT_TRUE(server.Listen(socketPath));
    EXPECT_EQ((fs::status(socketPath).permissions() & (fs::perms::group_all | fs::perms::others_all)),
              fs::perms::none);

    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<int64_t> reply;
    };
    const Case cases[] = {
        {"start message", "POSCommandQarnViewer_v3.0 20090506 13453002\n", 1},
        {"transport message", "22024 0 0\n", 7},
        {"unknown text", "Hello there\n", 0},
        {"bad number", "POSCommandQarnViewer_v3.0 2009O506 1\n", 0},
        {"over-long line", QByteArray(300, '1') + "\n", 0},
        {"over-long without end", QByteArray(400, '1'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Exchange(socketPath, c.bytes), c.reply);
    }
    ASSERT_EQ(handler.handled.size(), 2u);
    EXPECT_EQ(handler.handled[0], (HandOffMessage{std::nullopt, 20090506, 13453002}));

    // The view is not up yet: other messages are refused, a start time is
    // kept (the last one) and acted on once the view is ready.
    handler.ready = false;
    EXPECT_EQ(Exchange(socketPath, "22024 0 0\n"), 0);
    EXPECT_EQ(Exchange(socketPath, "POSCommandQarnViewer_v3.0 20090506 13453002\n"), 1);
    EXPECT_EQ(Exchange(socketPath, "POSCommandQarnViewer_v3.0 20100101 10000000\n"), 1);
    EXPECT_EQ(handler.handled.size(), 2u);
    handler.ready = true;
    QEventLoop wait;
    QTimer::singleShot(kWaitMs, &wait, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (handler.handled.size() > 2u)
            wait.quit();
    });
    poll.start(10);
    wait.exec();
    ASSERT_EQ(handler.handled.size(), 3u);
    EXPECT_EQ(handler.handled[2], (HandOffMessage{std::nullopt, 20100101, 10000000}));
}

TEST(InstanceServer, AnotherUsersPeerIsRefused)
{
    const fs::path socketPath = test::MakeTempFolder("server-peer") / kInstanceSocketName;
    RecordingHandler handler;
    InstanceServer server(handler, static_cast<long>(::getuid()) + 1); // we are "another user" here
    ASSERT_TRUE(server.Listen(socketPath));
    EXPECT_EQ(Exchange(socketPath, "POSCommandQarnViewer_v3.0 20090506 13453002\n"), std::nullopt);
    EXPECT_TRUE(handler.handled.empty());
}

} // namespace
} // namespace qarn::shell

namespace qarn::shell {
namespace {

// The program itself: a second start with a start time ends at once, each
// termination signal runs the first one's close path (a normal exit), and a
// start after that is first again.
TEST(QarnViewerProgram, SecondStartEndsAndSignalClosesTheFirst)
{
    ASSERT_TRUE(test::WriteFile(test::ProcessFolder() / "home" / "C" / "QarnTech" / "Bin" / "Skin" / "V_USA.xml",
                                "<Skin/>"));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess first;
        first.start(QARN_VIEWER_PROGRAM, {});
        ASSERT_TRUE(first.waitForStarted(kWaitMs));
        // Up and listening (so it holds the lock): it answers, with 0 while
        // no view is ready.
        const fs::path socket = fs::path(std::getenv("XDG_RUNTIME_DIR")) / kInstanceSocketName;
        EXPECT_EQ(SendHandOff(socket, {1u, 0, 0}, platform::SystemClock(), kWaitMs), 0);
        QProcess second;
        second.start(QARN_VIEWER_PROGRAM, {"2009-05-06", "13:45:30", "03"});
        ASSERT_TRUE(second.waitForFinished(kWaitMs));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(first.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(first.processId()), signal);
        ASSERT_TRUE(first.waitForFinished(kWaitMs));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << first.readAllStandardError().toStdString();
        EXPECT_EQ(first.exitCode(), 0);
    }
}

} // namespace
} // namespace qarn::shell
