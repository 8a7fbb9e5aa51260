#pragma once
// The system's printer set-up program, which the option sheet's "Add
// Printer" button starts. The program and its arguments come from the
// factory setting "AddPrinterProgram" (split as a command line, without a
// shell); without one it is "system-config-printer". It runs on its own,
// outliving the viewer, and is never started a second time while the first
// still runs.

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace qarn::shell {

inline constexpr const char* kDefaultPrinterWizard = "system-config-printer";

// The command a setting names; the default when it names none.
QStringList PrinterWizardCommand(const std::optional<std::string>& setting);
// "AddPrinterProgram" of the local machine's factory settings.
std::optional<std::string> ReadPrinterWizardSetting();

class PrinterWizard : public QObject {
    Q_OBJECT
public:
    enum class Start { Started, AlreadyRunning, Failed };

    explicit PrinterWizard(QStringList command, QObject* parent = nullptr);
    ~PrinterWizard() override;

    Start Run();
    bool IsRunning() const { return m_exitWatch != nullptr; }
    const QStringList& Command() const { return m_command; }

signals:
    // The program started last has ended.
    void Finished();

private:
    void Forget();

    QStringList m_command;
    int m_processHandle = -1;
    std::unique_ptr<QSocketNotifier> m_exitWatch;
};

} // namespace qarn::shell
