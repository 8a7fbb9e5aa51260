// Trovix: one copy per user ("QarnTrovixMap"), the day and channel or the
// recording of its command line, and the search dialog until it closes. A
// second start ends at once, silently.

#include "Trovix/app/StartCommandLine.h"
#include "Trovix/skin/TrovixBitmaps.h"
#include "Trovix/ui/DlgMsearch.h"
#include "Trovix/ui/ViewerPassWord.h"

#include "Platform/Clock.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/RuntimeFolder.h"
#include "Trovix/engine/NorvatSearchDecoder.h"
#include "Viewer/lang/Language.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/QtPrompter.h"
#include "Viewer/shell/core/InstanceLock.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace qarn;
    std::string error;
    const auto runtime = platform::RuntimeFolder(&error);
    if (!runtime)
        return 0;
    // The lock is taken before any Qt object exists, so a second start ends without showing a
    // window. The object has to live until main returns, as it stands for this copy's claim to be
    // the first.
    const shell::InstanceLock instance(*runtime, std::string(trovix::kTrovixInstanceName) + ".lock");
    if (instance.Role() != shell::InstanceRole::First)
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName("Trovix");
    QApplication::setWindowIcon(trovix::TrovixIcon());
    // Copied after QApplication has removed the options meant for Qt from argc and argv, so those
    // never reach the parser.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The path is built with a backslash and ".exe" instead of being taken from argv[0], because
    // the parser looks for exactly these to find the start folder and the arguments.
    const std::string programPath = platform::ProgramWindowsFolder() + "\\Trovix.exe";
    const trovix::StartRequest request = trovix::ParseStartCommandLine(trovix::JoinCommandLine(programPath, arguments));

    const lang::UiLanguage language = lang::UiLanguage::FromProcessLocale();
    const lang::StringTable strings = lang::StringTable::Load(lang::StringTableFolder(), language.TableCode(), &error);
    shell::QtPrompter prompter(strings, language.CodePage());
    platform::KeyStore machine(platform::Hive::LocalMachine);
    com::ComActivator activator(machine, platform::ProgramFolder());
    trovix::NorvatSearchDecoderFactory decoders;

    // The password callback is created before the dialog it needs as parent. It captures this
    // pointer by reference and so sees the address assigned after construction; called any
    // earlier, it would open the box without a parent.
    QWidget* owner = nullptr;
    trovix::CDlgMsearch dialog({ prompter, platform::SystemClock(), machine, decoders, activator, request,
        platform::ProgramWindowsFolder(), {}, platform::ProgramFolder(),
        [&owner]() -> std::optional<std::string> {
            trovix::CViewerPassWord password(owner, trovix::CViewerPassWord::RunKeyInput);
            // A cancelled box gives nullopt, which the caller can tell apart from an empty
            // password.
            if (password.exec() != QDialog::Accepted)
                return std::nullopt;
            return password.Password();
        },
        {}, lang::LcidOfLocale(lang::ProcessLocaleName()) });
    owner = &dialog;
    prompter.SetOwner(&dialog);
    dialog.show();
    // Runs with the window already shown, but before exec starts the dialog's own event loop.
    dialog.Initialize();
    dialog.exec();
    return 0;
}
