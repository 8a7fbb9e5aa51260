/*
 * Runs the printer set-up command as a real child process. A setting string is split into a
 * command, the fixture's PrinterWizard gets that command, and the sheet's button starts it. A
 * shell script stands in for the program and blocks on a named pipe, so the test decides when it
 * ends and can look at the wizard both during and after a run.
 */
#include "OptionsFakes.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qarn::shell::PrinterWizard;
using qarn::shell::PrinterWizardCommand;

TEST(PrinterWizard, TheSettingIsSplitWithoutAShell)
{
    // A missing and an empty setting both fall back to the default program. Double quotes group
    // words and are dropped, while single quotes, ';' and $HOME stay as plain text because no
    // shell reads them.
    const std::pair<std::optional<std::string>, QStringList> cases[] = {
        { std::nullopt, { "system-config-printer" } },
        { "", { "system-config-printer" } },
        { "lpadmin-gui", { "lpadmin-gui" } },
        { "/opt/p/setup --add \"two words\" 'a;b' $HOME", { "/opt/p/setup", "--add", "two words", "'a;b'", "$HOME" } },
    };
    for (const auto& [setting, command] : cases)
        EXPECT_EQ(PrinterWizardCommand(setting), command) << setting.value_or("(none)");
}

// A stand-in for the printer set-up program: it notes its start in a log,
// then stays open until the test writes a line into its pipe.
struct StubWizard {
    QTemporaryDir dir;
    // This name and the program's contain a blank, so they arrive whole only if the quoting in
    // Setting() is honoured.
    QString log = dir.filePath("started log");
    QString hold = dir.filePath("hold");
    QString program = dir.filePath("printer setup.sh");

    StubWizard()
    {
        QFile script(program);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" >> \"$2\"\nread line < \"$3\"\n");
        // Closed before it is run: this flushes the text, and Linux refuses to execute a file that
        // is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(::mkfifo(hold.toLocal8Bit().constData(), 0600), 0);
    }
    // A stub still waiting (a test that stopped early) is let go.
    ~StubWizard()
    {
        // With O_NONBLOCK the open fails at once when nobody is reading the pipe; a plain open
        // would wait forever for a stub that has already ended.
        const int pipe = ::open(hold.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (pipe >= 0) {
            [[maybe_unused]] const auto written = ::write(pipe, "\n", 1);
            ::close(pipe);
        }
    }
    std::string Setting() const
    {
        return ("\"" + program + "\" started \"" + log + "\" \"" + hold + "\"").toStdString();
    }
    int Starts() const
    {
        QFile file(log);
        // Each start appends one line. No log yet means that nothing has started.
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }
    void Close() const
    {
        QFile pipe(hold);
        // This open blocks until the stub opens its end for reading, so Close() may be called as
        // soon as the start is logged, even if the script has not reached its read.
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        pipe.write("\n");
    }
};

TEST(PrinterWizard, AddPrinterStartsTheProgramAndNotAgainWhileItRuns)
{
    StubWizard stub;
    qarn::test::SheetFixture f(true, PrinterWizardCommand(stub.Setting()));
    qarn::shell::OptionSheetDialog sheet(f.setup);
    sheet.show();
    QSignalSpy finished(&f.printer, &PrinterWizard::Finished);

    sheet.AddPrinterButton()->click();
    // The child writes its log in its own time, so the test polls while events keep running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.Starts() == 1; }));
    EXPECT_TRUE(f.printer.IsRunning());
    sheet.AddPrinterButton()->click();
    // A click returns nothing, so Run() is called directly to see the answer behind it.
    EXPECT_EQ(f.printer.Run(), PrinterWizard::Start::AlreadyRunning);
    stub.Close();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(f.printer.IsRunning());
    EXPECT_EQ(stub.Starts(), 1) << "the second click started nothing";

    sheet.AddPrinterButton()->click();
    // After the first run has finished, the same wizard must start again, which brings the log to
    // two lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.Starts() == 2; }));
    stub.Close();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(f.prompter.boxes.empty());
}

TEST(PrinterWizard, AProgramThatCannotStartIsReported)
{
    qarn::test::SheetFixture f(true, { QStringLiteral("/nonexistent/printer-setup") });
    qarn::shell::OptionSheetDialog sheet(f.setup);
    sheet.AddPrinterButton()->click();
    // Checked straight after the click with no event loop in between, so the failure must be
    // reported before click() returns.
    ASSERT_EQ(f.prompter.boxes.size(), 1u);
    EXPECT_NE(f.prompter.boxes[0].find("/nonexistent/printer-setup"), std::string::npos);
    EXPECT_FALSE(f.printer.IsRunning());
}

} // namespace
