// The main dialog and its password question dressed by the shipped skin.
#include "ClarifexRig.h"

#include "Clarifex/skin/SkinBuilder.h"
#include "Clarifex/ui/AboutDialog.h"
#include "Clarifex/ui/BuilderSkin.h"
#include "Clarifex/ui/FilePasswordDialog.h"
#include "Clarifex/ui/MainDialog.h"
#include "Clarifex/ui/ProgramParts.h"
#include "Platform/Folders.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qarn::clarifex;
using namespace clarifextest;

namespace {

struct Skinned {
    Skinned()
    {
        UseArchiveDrives();
        qarn::platform::SetProgramFolder(qarn::test::BinFolder());
        parts = std::make_unique<ProgramParts>();
        builder = std::make_unique<CSkinBuilder>(ProgramSkinServices());
        skin = std::make_unique<BuilderSkin>(*builder, 1033);
    }

    // Members are destroyed from the bottom up, so the skin goes before the builder it was made
    // from, and the builder before the parts. Another order could leave the skin pointing at a
    // builder that is gone.
    std::unique_ptr<ProgramParts> parts;
    std::unique_ptr<CSkinBuilder> builder;
    std::unique_ptr<BuilderSkin> skin;
    ScriptedClarifexPrompter prompter;
};

} // namespace

TEST(ClarifexSkinnedWindow, ShippedSkinDressesTheDialogs)
{
    Skinned rig;
    const std::string locked = FirstRecording(2);
    MainDialog dialog(*rig.parts, rig.prompter, *rig.skin, {locked, false});
    ASSERT_TRUE(dialog.LoadSkin("C:\\QarnTech\\Bin\\Skin\\I_USA.xml"));
    EXPECT_EQ(dialog.windowTitle(), "Clarifex");
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.ProcessButton(kAdaptiveDenoise)->text(), "ST Adaptive Denoise");
    dialog.show();

    // The password question, dressed by its own skin dialog.
    rig.prompter.dialogs.push_back([](QDialog& d) {
        // The cast to a reference throws when another kind of dialog arrives, so the checks below
        // cannot run on the wrong one.
        auto& question = dynamic_cast<FilePasswordDialog&>(d);
        EXPECT_FALSE(question.OkButton()->text().isEmpty());
        // Checked together with the line above, because an empty caption would also differ from
        // this text.
        EXPECT_NE(question.OkButton()->text(), "OKS2");
        question.Edit()->setText("1234");
        Screenshot(question, "password-skinned");
        question.OkButton()->click();
        // Read after the click, so the answer is the one the dialog set itself.
        return question.result();
    });
    ASSERT_TRUE(dialog.OpenStartRecording());
    EXPECT_TRUE(dialog.Recording().IsOpen());
    EXPECT_EQ(dialog.InformationLabel()->text().toStdString(), "01-05-2024 Ch. 3 : Camera");
    Screenshot(dialog, "skinned");

    // About: its own skin dialog's words.
    rig.prompter.dialogs.push_back([](QDialog& d) {
        auto& about = dynamic_cast<CAboutDlg&>(d);
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_FALSE(about.Line(0)->text().isEmpty());
        EXPECT_NE(about.Line(0)->text(), "ClarifexAbout");
        return int(QDialog::Accepted);
    });
    dialog.RunCommand(kAbout);
    // Checks inside a queued handler count only if it runs. An empty queue shows that both the
    // password and the About handler were taken; without this line a dialog that never opened
    // would pass unnoticed.
    EXPECT_TRUE(rig.prompter.dialogs.empty());
}

TEST(ClarifexSkinnedWindow, MissingSkinFileEndsTheProgram)
{
    Skinned rig;
    MainDialog dialog(*rig.parts, rig.prompter, *rig.skin, {"", true});
    EXPECT_FALSE(dialog.LoadSkin("C:\\QarnTech\\Bin\\Skin\\I_XXX.xml"));
    // The whole list is compared, so a second message would fail the test as much as a missing
    // one.
    EXPECT_EQ(rig.prompter.Taken(), (std::vector<std::string>{"XML Skin File loading failure"}));
}
