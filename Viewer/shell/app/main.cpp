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
#include "Viewer/shell/core/SkinFile.h"
#include "Viewer/shell/core/StartLine.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <cstdio>
#include <span>

namespace {

using namespace qarn;

// The form background until the main view takes the frame; it acts on no
// message.
class BackgroundView : public shell::FrameView {
public:
    BackgroundView() { m_widget.setPixmap(QPixmap::fromImage(shell::ShellBitmap(137))); }
    QWidget* Widget() override { return &m_widget; }
    bool Ready() const override { return false; }
    void GoToPackedDateTime(int32_t, int32_t) override { }
    int64_t HandleMessage(uint32_t, int32_t, int32_t) override { return 0; }
    void StopAllChannels() override { }
    void SaveSettings() override { }

private:
    QLabel m_widget;
};

std::optional<shell::HandOffMessage> StartMessage(std::span<const char* const> arguments)
{
    const auto start = shell::ParseStartTime(shell::JoinStartArguments(arguments));
    if (!start)
        return std::nullopt;
    const shell::PackedStart packed = shell::PackStartTime(*start);
    return shell::HandOffMessage{std::nullopt, packed.wParam, packed.lParam};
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

    const std::string skinFile = shell::SkinFilePath(platform::ProgramWindowsFolder(), language);
    if (!platform::Volumes::Instance().FileExists(skinFile))
        prompter.MessageBox(skinFile, shell::kFrameTitle, platform::MB_OK);

    BackgroundView background;
    frame.SetView(&background);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame, [&frame] { frame.ClosePath(); });
    frame.show();
    const int result = QApplication::exec();
    frame.SetView(nullptr);
    return result;
}
