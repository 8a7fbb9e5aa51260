// QarnViewer: the language, the start line, one instance per user, the main
// frame and its close path. A later start hands its start time to the
// running viewer and ends at once, before anything is shown.
#include "Platform/Folders.h"
#include "Platform/RuntimeFolder.h"
#include "Platform/Volumes.h"
#include "Viewer/lang/Language.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/CloseSignals.h"
#include "Viewer/shell/DialogTitleFit.h"
#include "Viewer/shell/FixedDialogSize.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/ProgramAgent.h"
#include "TimeProbes.h"
#include "Viewer/shell/QtPrompter.h"
#include "Viewer/shell/ShellResources.h"
#include "Viewer/shell/SingleInstance.h"
#include "Viewer/shell/core/AppFiles.h"
#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/shell/core/PasswordSettings.h"
#include "Viewer/shell/core/ProcessorUse.h"
#include "Viewer/shell/core/StartupPasswordCheck.h"
#include "Viewer/shell/core/SkinFile.h"
#include "Viewer/shell/core/StartLine.h"
#include "Viewer/shell/LegacyDisplayResources.h"
#include "Viewer/shell/view/DriveSearch.h"
#include "Viewer/shell/view/ViewSettingsStores.h"
#include "Viewer/skin/dialogs/SplashWnd.h"
#include "Viewer/common/DriveList.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/skin/calendar/RecordedDays.h"
#include "Platform/KeyStore.h"
#include "Platform/Sound/SoundLibraryMessages.h"
#include "Viewer/common/DebugTrace.h"

#include <QApplication>
#include <QSize>

#include <filesystem>
#include <cstdio>
#include <span>

namespace {

using namespace qarn;

constexpr int kSplashMs = 500;
constexpr unsigned kSplashBitmap = 357;

// The start-up splash the start chose: the logo file or the built-in
// picture, for half a second or until a key or button press. When one
// is shown, with its size.
std::optional<QSize> ShowSplash(shell::SplashChoice choice, const std::optional<std::filesystem::path>& logoFile)
{
    CMySplashWnd::Picture picture;
    if (choice == shell::SplashChoice::LogoFile && logoFile)
        picture.file = QString::fromStdString(logoFile->string());
    else if (choice == shell::SplashChoice::Bitmap357)
        picture.resourceId = kSplashBitmap;
    else
        return std::nullopt;
    CMySplashWnd* splash = CMySplashWnd::Create(picture, kSplashMs);
    if (splash == nullptr)
        return std::nullopt;
    splash->setObjectName("splash");
    return splash->size();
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

// What the sound libraries say about the devices they look for: for the
// debug trace, not for the user's standard error.
void TraceSoundLibraryMessage(const char* message)
{
    DebugTrace(0, "%s", message);
}

} // namespace

int main(int argc, char** argv)
{
    platform::sound::RouteSoundLibraryMessages(&TraceSoundLibraryMessage);
    QApplication app(argc, argv);
    QApplication::setApplicationName(shell::kFrameTitle);
    // The filter installed last sees a dialog first: its width follows its
    // title before its size is fixed.
    shell::FixedDialogSize fixedDialogSize;
    app.installEventFilter(&fixedDialogSize);
    shell::DialogTitleFit dialogTitleFit;
    app.installEventFilter(&dialogTitleFit);
    const std::span<const char* const> arguments(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));

    std::string error;
    const auto runtime = platform::RuntimeFolder(&error);
    if (!runtime) {
        std::fprintf(stderr, "QarnViewer: %s\n", error.c_str());
        return 1;
    }
    shell::MainFrame frame;
    // Only when a test names its socket in the environment.
    shell::ProgramAgent agent;
    // From here on a termination signal runs the close path once the event
    // loop runs; before the frame is shown (a box of the start is open) it
    // ends that box and the start.
    bool frameShown = false;
    bool terminated = false;
    shell::CloseSignals closeSignals([&frame, &frameShown, &terminated](int) {
        // The exit also ends the loop of a dialog that is open.
        if (frameShown)
            frame.ClosePath();
        else
            terminated = true;
        QCoreApplication::exit(0);
    });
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
    if (terminated)
        return 0;
    const std::string logoSplash = platform::ProgramWindowsFolder() + "\\Logo\\ViewerLogo.bmp";
    const std::optional<QSize> splash = ShowSplash(
        shell::ChooseSplash(skinFileExists, shell::SplashSetting(), volumes.FileExists(logoSplash)),
        volumes.ResolvePath(logoSplash));
    agent.AddProbe("splash", [splash] {
        return splash ? std::to_string(splash->width()) + "x" + std::to_string(splash->height()) : std::string("off");
    });

    // Where recordings are searched, decided from the folder the viewer runs
    // in, and written to "Viewer.ini" for the option sheet's CD search.
    CDriveList backupSet;
    backupSet.EnumerateUsbDrives();
    const std::string currentDir = volumes.CurrentFolder();
    const std::string foundIni = shell::AppFiles(volumes).FindAppFile("Viewer.ini");
    std::string madeIni;
    const view::DriveSearch driveSearch = view::RunDriveSearch(volumes, foundIni,
        {currentDir, volumes.GetDriveType(currentDir.substr(0, 2)) == platform::DriveType::CdRom,
            backupSet.m_strUsbLetter, backupSet.m_strCdLetter},
        &madeIni);
    const std::string viewerIni = foundIni.empty() ? madeIni : foundIni;
    platform::KeyStore profile(platform::Hive::CurrentUser);
    const auto viewerIniHost = viewerIni.empty() ? std::nullopt : volumes.ResolvePath(viewerIni);
    const view::ViewerSettings settings = view::DecideViewerSettings(
        view::ReadStoredViewerSettings({profile, viewerIniHost.value_or(std::filesystem::path()), false}));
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
    shell::ProcessorUse processorUse;
    // No recorder program runs beside the viewer here.
    shell::StorePasswordSettings passwords(appFiles, [] { return false; });
    auto checkStartPassword = [&passwords, &prompter, &strings, &language](bool skinStart) {
        int wrong = 0;
        return shell::CheckStartupPassword(
            {passwords, prompter, strings, language.CodePage(), shell::kPasswordIterations},
            skinStart ? shell::StartupForm::Skin : shell::StartupForm::Template, wrong);
    };
    viewqt::ViewerViewSetup setup{prompter, platform::SystemClock(), resources.shared, display::NorvatCodecExports(),
        settings.channelCount, start, checkStartPassword, [&frame] { frame.ClosePath(); }, resources.background,
        [&strings](int id) { return QString::fromStdString(strings.Text(static_cast<uint32_t>(id))); }, &profile,
        {skinFileExists ? skinFile : std::string(), platform::ProgramWindowsFolder() + "\\QarnViewer.exe",
            [&volumes](const std::string& path) { return volumes.ResolvePath(path); }},
        settings.mpeg4Recorder, language.Index(),
        [&volumes](std::string monthKey) { return GetRecordedDayMask(volumes, monthKey); },
        ToolsSetup(appFiles, shell::ParseStartFlags(arguments), settings), settings.processorMhz,
        [&processorUse] { return processorUse.Sample(); },
        {settings.bufTime, settings.drawOption, settings.oneChannelStyle, settings.oem, settings.volume}};
    setup.tools.runFromBackup = driveSearch.runFromBackup;
    viewqt::CViewerView mainView(std::move(setup));
    frame.SetView(&mainView);
    mainView.Engine().State().bSearchAllDrives = driveSearch.searchAllDrives ? 1 : 0;
    agent.AddProbe("ready", [&mainView] { return mainView.Ready() ? "1" : "0"; });
    agent.AddProbe("playOptions", [&mainView] {
        const PlayState& state = mainView.Engine().State();
        return "bufTime=" + std::to_string(state.nBufTime) + " drawing=" + std::to_string(state.drawingOption) +
            " oneChannel=" + std::to_string(state.bOneChannelStyle.load()) +
            " volume=" + std::to_string(state.nVolume.load());
    });
    agent.AddProbe("processing", [&mainView] { return std::to_string(mainView.ArchiveUi().ProgressShown()); });
    agent.AddProbe("processorMhz", [&mainView] { return std::to_string(mainView.Engine().State().processorMhz); });
    agent.AddProbe("shownChannels", [&mainView] {
        int shown = 0;
        for (int c = 0; c < mainView.Engine().SiteCount(); ++c)
            shown += mainView.VideoWindow(c) != nullptr && mainView.VideoWindow(c)->isVisible() &&
                mainView.VideoWindow(c)->HasFirstPicture();
        return std::to_string(shown);
    });
    agent.AddProbe("screenMode", [&mainView] { return std::to_string(mainView.Engine().State().screenMode.load()); });
    agent.AddProbe("playMode", [&mainView] { return std::to_string(mainView.Engine().State().playMode.load()); });
    if (agent.Listening())
        shell::AddTimeProbes(agent, mainView,
            std::filesystem::path(qgetenv("QARN_TEST_AGENT").toStdString()).parent_path() / "tiles",
            [&mainView] { return mainView.Commands().SpeedTextShown(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame, [&frame] { frame.ClosePath(); });
    frame.show();
    frameShown = true;
    const int result = QApplication::exec();
    frame.SetView(nullptr);
    return result;
}
