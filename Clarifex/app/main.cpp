// Clarifex: one instance per user, started with a recording ("Clarifex
// <recording>") or in browse mode ("Clarifex S"); runs its main dialog and
// ends when it closes.
#include "Clarifex/skin/SkinBuilder.h"
#include "Clarifex/ui/BuilderSkin.h"
#include "Clarifex/ui/MainDialog.h"
#include "Clarifex/ui/ProgramParts.h"
#include "Clarifex/ui/QtClarifexPrompter.h"
#include "Clarifex/ui/SkinDresser.h"
#include "Clarifex/ui/core/DialogRules.h"
#include "Clarifex/ui/core/StartLine.h"
#include "Platform/Folders.h"
#include "Platform/RuntimeFolder.h"
#include "Platform/Text.h"
#include "Viewer/lang/Language.h"
#include "Viewer/shell/core/InstanceLock.h"

#include <QApplication>

// Each early return here gives the process its exit code: 1 when there is no runtime folder or the
// lock failed, 0 when another instance already runs or the skin does not load.
int main(int argc, char** argv)
{
    using namespace qarn::clarifex;
    const auto runtime = qarn::platform::RuntimeFolder();
    if (!runtime)
        return 1;
    // The lock object lives until main returns, so the instance keeps its role for the whole run.
    qarn::shell::InstanceLock instance(*runtime, "ClarifexMap.lock");
    if (instance.Role() == qarn::shell::InstanceRole::Failed)
        return 1;
    if (instance.Role() == qarn::shell::InstanceRole::Second)
        return 0;

    // Qt needs the application object before the first widget is made.
    QApplication application(argc, argv);
    ProgramParts parts;
    parts.trace.Trace("Clarifex  : QarnViewer %s.", qarn::platform::text::FromUtf8("시작", 949).c_str());
    const std::uint32_t lcid = qarn::lang::LcidOfLocale(qarn::lang::ProcessLocaleName());
    const SkinLanguage language = SkinLanguageOf(lcid);
    const std::string programFolder = qarn::platform::ProgramWindowsFolder() + "\\";
    CSkinBuilder builder(ProgramSkinServices());
    BuilderSkin skin(builder, lcid);
    QtClarifexPrompter prompter;
    const StartRequest start = ReadStartTail(JoinArguments(argc, argv));
    {
        // The inner block destroys the dialog before the parts, the prompter and the skin it was
        // built with.
        MainDialog dialog(parts, prompter, skin, start, language.index);
        prompter.SetOwner(&dialog);
        if (!dialog.LoadSkin(SkinFilePath(programFolder, language)))
            return 0;
        dialog.show();
        // When the start recording is turned down, the event loop is not entered and the program
        // ends.
        if (dialog.OpenStartRecording())
            dialog.exec();
        // The prompter outlives the dialog, so its owner pointer is cleared while the dialog still
        // exists.
        prompter.SetOwner(nullptr);
    }
    return 0;
}
