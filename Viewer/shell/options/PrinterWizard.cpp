#include "Viewer/shell/options/PrinterWizard.h"

#include "Viewer/common/Registry.h"

#include <QProcess>
#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

namespace qarn::shell {

namespace {

// A handle on a running process that becomes readable when it ends, or -1.
int OpenProcessHandle(qint64 pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u));
}

} // namespace

QStringList PrinterWizardCommand(const std::optional<std::string>& setting)
{
    const QStringList command = setting ? QProcess::splitCommand(QString::fromStdString(*setting)) : QStringList();
    return command.isEmpty() ? QStringList { QString::fromLatin1(kDefaultPrinterWizard) } : command;
}

std::optional<std::string> ReadPrinterWizardSetting()
{
    const CRegistry factory(qarn::platform::Hive::LocalMachine);
    std::string text;
    if (factory.ReadString("Software\\QarnTech\\FactoryDefault", "AddPrinterProgram", &text) == 0)
        return std::nullopt;
    return text;
}

PrinterWizard::PrinterWizard(QStringList command, QObject* parent) : QObject(parent), m_command(std::move(command)) {}

PrinterWizard::~PrinterWizard()
{
    Forget();
}

PrinterWizard::Start PrinterWizard::Run()
{
    if (IsRunning())
        return Start::AlreadyRunning;
    if (m_command.isEmpty())
        return Start::Failed;
    qint64 pid = 0;
    if (!QProcess::startDetached(m_command.front(), m_command.mid(1), QString(), &pid))
        return Start::Failed;
    // The process handle becomes readable when the program ends; a program
    // that ended already has none.
    m_processHandle = OpenProcessHandle(pid);
    if (m_processHandle < 0)
        return Start::Started;
    m_exitWatch = std::make_unique<QSocketNotifier>(m_processHandle, QSocketNotifier::Read);
    connect(m_exitWatch.get(), &QSocketNotifier::activated, this, [this] {
        // The watch is still delivering this signal: it goes later.
        m_exitWatch->setEnabled(false);
        m_exitWatch.release()->deleteLater();
        Forget();
        emit Finished();
    });
    return Start::Started;
}

void PrinterWizard::Forget()
{
    m_exitWatch.reset();
    if (m_processHandle >= 0)
        ::close(m_processHandle);
    m_processHandle = -1;
}

} // namespace qarn::shell
