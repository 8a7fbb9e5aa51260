// The built program as a process: one instance per user.
#include "TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

QString Program()
{
    return QString::fromStdString((qarn::test::BinFolder() / "Clarifex").string());
}

QProcessEnvironment WithRuntime(const std::filesystem::path& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// Waits for the start line the program traces once it holds the lock (no
// trace monitor listens, so the line goes to standard error).
bool WaitForStartLine(QProcess& process)
{
    process.setReadChannel(QProcess::StandardError);
    QByteArray said;
    while (!said.contains("Clarifex  : QarnViewer")) {
        if (!process.waitForReadyRead(30000))
            return false;
        said += process.readAllStandardError();
    }
    return true;
}

} // namespace

TEST(ClarifexProgram, SecondStartEndsSilently)
{
    const auto runtime = qarn::test::MakeTempFolder("runtime");
    QProcess first;
    first.setProcessEnvironment(WithRuntime(runtime));
    first.start(Program(), {"S"});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitForStartLine(first));

    QProcess second;
    second.setProcessEnvironment(WithRuntime(runtime));
    second.start(Program(), {"S"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));

    // The lock went with the first process: the next start is first again.
    QProcess third;
    third.setProcessEnvironment(WithRuntime(runtime));
    third.start(Program(), {"S"});
    ASSERT_TRUE(third.waitForStarted());
    EXPECT_TRUE(WaitForStartLine(third));
    third.terminate();
    third.waitForFinished(30000);
}

TEST(ClarifexProgram, NoRuntimeFolderEndsWithStatusOne)
{
    QProcess program;
    program.setProcessEnvironment(WithRuntime(qarn::test::ProcessFolder() / "no" / "such" / "folder"));
    program.start(Program(), {"S"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
}
