// QarnViewer: the language, the start line, one instance per user, the main
// frame and its close path. A later start hands its start time to the
// running viewer and ends at once, before anything is shown.
#include "Platform/Folders.h"
#include "Platform/RuntimeFolder.h"
#include "Platform/Volumes.h"
#include "Viewer/lang/Language.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/CloseSignals.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/QtPrompter.h"
#include "Viewer/shell/ShellResources.h"
#include "Viewer/shell/SingleInstance.h"
#include "Viewer/shell/core/AppFiles.h"
#include "Viewer/shell/core/SkinFile.h"
#include "Viewer/shell/core/StartLine.h"
#include "Viewer/shell/LegacyDisplayResources.h"
#include "Viewer/shell/view/ViewSettingsStores.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/skin/calendar/RecordedDays.h"
#include "Platform/KeyStore.h"

#include <QApplication>

#include <cstdio>
#include <span>

namespace {

using namespace qarn;

// The splash window belongs to the skin drawing; until it is there a
// start shows no splash, whichever was chosen.
void ShowSplash(shell::SplashChoice)
{
}

std::optional<shell::HandOffMessage> StartMessage(std::span<const char* const> arguments)
{
    const auto start = shell::ParseStartTime(shell::JoinStartArguments(arguments));
    if (!start)
        return std::nullopt;
    const shell::PackedStart packed = shell::PackStartTime(*start);
    return shell::HandOffMessage{std::nullopt, packed.wParam, packed.lParam};
}

// The outside analytics server registers itself when it loads; the motion
// search's Tools item waits for it.
bool AnalyticsRegistered(const shell::AppFiles& files)
{
    const auto server = files.LoadAppLibrary("Quellis.dll");
    using RegisterServer = int32_t();
    RegisterServer* registerServer = server ? server->Function<RegisterServer>("DllRegisterServer") : nullptr;
    return registerServer && registerServer() == 0;
}

// The Tools menu's flags and the outside programs.
viewqt::ViewerToolsSetup ToolsSetup(const shell::AppFiles& files, const shell::StartFlags& flags,
    const view::ViewerSettings& settings)
{
    viewqt::ViewerToolsSetup tools;
    tools.formatEnabled = flags.formatEnabled != 0;
    tools.startParam2 = flags.startParam2 != 0;
    tools.analytics = AnalyticsRegistered(files);
    tools.retailVariant = settings.retailVariant;
    tools.findCode = [&files](std::string_view name) { return files.FindAppCode(name); };
    const std::string viewerIni = files.FindAppFile("Viewer.ini");
    if (const auto host = viewerIni.empty() ? std::nullopt : files.Drives().ResolvePath(viewerIni))
        tools.viewerIni = *host;
    return tools;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(shell::kFrameTitle);
    const std::span<const char* const> arguments(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));

    std::string error;
    const auto runtime = platform::RuntimeFolder(&error);
    if (!runtime) {
        std::fprintf(stderr, "QarnViewer: %s\n", error.c_str());
        return 1;
    }
    shell::MainFrame frame;
    // From here on a termination signal runs the close path once the event
    // loop runs.
    shell::CloseSignals closeSignals([&frame](int) { frame.ClosePath(); });
    shell::SingleInstance instance(*runtime, frame);
    if (instance.Role() != shell::InstanceRole::First) {
        shell::HandOverStart(instance.SocketPath(), StartMessage(arguments), platform::SystemClock());
        return 0;
    }
    if (!instance.Error().empty())
        std::fprintf(stderr, "QarnViewer: %s\n", instance.Error().c_str());

    const lang::UiLanguage language = lang::UiLanguage::FromProcessLocale();
    const lang::StringTable strings = lang::StringTable::Load(lang::StringTableFolder(), language.TableCode(), &error);
    if (!error.empty())
        std::fprintf(stderr, "QarnViewer: %s\n", error.c_str());
    shell::QtPrompter prompter(strings, language.CodePage(), &frame);

    const platform::Volumes& volumes = platform::Volumes::Instance();
    const std::string skinFile = shell::SkinFilePath(platform::ProgramWindowsFolder(), language);
    const bool skinFileExists = volumes.FileExists(skinFile);
    if (!skinFileExists)
        prompter.MessageBox(skinFile, shell::kFrameTitle, platform::MB_OK);
    const std::string logoSplash = platform::ProgramWindowsFolder() + "\\Logo\\ViewerLogo.bmp";
    ShowSplash(shell::ChooseSplash(skinFileExists, shell::SplashSetting(), volumes.FileExists(logoSplash)));

    platform::KeyStore profile(platform::Hive::CurrentUser);
    const view::ViewerSettings settings =
        view::DecideViewerSettings(view::ReadStoredViewerSettings({profile, {}, false}));
    shell::ShellDisplayResources resources;
    shell::LoadLegacyDisplayResources(
        resources, {strings, volumes, platform::ProgramWindowsFolder(), settings.fontSize});
    view::StartOptions start;
    start.screenMode = settings.screenMode;
    if (const auto fromLine = shell::ParseStartTime(shell::JoinStartArguments(arguments))) {
        start.commandLineStart = true;
        start.start = {fromLine->year, fromLine->month, fromLine->day, fromLine->hour, fromLine->minute,
            fromLine->second, 0};
        start.startChannel = fromLine->channel;
    }
    const shell::AppFiles appFiles(volumes);
    viewqt::ViewerViewSetup setup{prompter, platform::SystemClock(), resources.shared, display::NorvatCodecExports(),
        settings.channelCount, start, {}, [&frame] { frame.ClosePath(); }, resources.background,
        [&strings](int id) { return QString::fromStdString(strings.Text(static_cast<uint32_t>(id))); }, &profile,
        {skinFileExists ? skinFile : std::string(), platform::ProgramWindowsFolder() + "\\QarnViewer.exe",
            [&volumes](const std::string& path) { return volumes.ResolvePath(path); }},
        settings.mpeg4Recorder, language.Index(),
        [&volumes](std::string monthKey) { return GetRecordedDayMask(volumes, monthKey); },
        ToolsSetup(appFiles, shell::ParseStartFlags(arguments), settings)};
    viewqt::CViewerView mainView(std::move(setup));
    frame.SetView(&mainView);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame, [&frame] { frame.ClosePath(); });
    frame.show();
    const int result = QApplication::exec();
    frame.SetView(nullptr);
    return result;
}
