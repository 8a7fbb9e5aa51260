/*
 * Drives the password dialogs, the message prompter and the password change page by keyboard and
 * mouse, as a user would, and checks the answers they give back. Message boxes raised by the
 * viewer dialog and the page go to a scripted prompter, which records their texts so that no box
 * blocks the test. The prompter test alone opens real modal windows and answers them from timers.
 * Expected texts mostly come from the same string table the dialogs use, so they are compared by
 * id.
 */
#include "Viewer/shell/QtPrompter.h"
#include "Viewer/shell/RecordingPasswordDialog.h"
#include "Viewer/shell/ViewerPasswordDialog.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestEnvironment.h"
#include "Viewer/lang/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qarn::shell {
namespace {

constexpr unsigned kWestern = 1252;

// Loaded on the first call and kept until the program ends, so dialogs may hold the reference for
// as long as they live.
const lang::StringTable& Strings()
{
    static const lang::StringTable table = lang::StringTable::Load(test::BinFolder() / "lang", "usa");
    return table;
}
QString Text(uint32_t id)
{
    return FromStd(Strings().Text(id));
}

// Replaces the whole text by way of key events, so the edit reacts as it does to a user. Without
// the selection and Backspace, the new text would be added to the old, for example in the
// confirmation loop or in an audio field already filled.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The first OK does not close the dialog but turns the same window into the confirmation step.
// Wrong confirmations one to three each bring message 63000 and leave the dialog open for another
// try. The fourth brings 63004 and ends the dialog, as accepted and not as rejected.
TEST(ViewerPasswordDialog, NewPasswordWithFourBadConfirmations)
{
    test::ScriptedPrompter messages;
    ViewerPasswordDialog dialog(kNewPasswordMode, false, Strings(), messages, kWestern);
    dialog.show();
    const PasswordTemplate& w = dialog.Widgets();
    EXPECT_EQ(dialog.windowTitle(), "Welcome to Viewer !");
    EXPECT_EQ(w.prompt->text(), Text(63008));
    EXPECT_FALSE(w.ok->isEnabled());
    EXPECT_FALSE(w.savePassword->isChecked());
    Type(w.videoEdit, "new-secret");
    EXPECT_TRUE(w.ok->isEnabled());
    EXPECT_EQ(w.videoEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(test::SaveScreenshot(dialog, "viewer_password_new"));
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_EQ(w.prompt->text(), "Enter the password again to confirm.");
    // OK is off again although a password was just typed: the confirmation step needs its own
    // text.
    EXPECT_FALSE(w.ok->isEnabled());
    EXPECT_TRUE(test::SaveScreenshot(dialog, "viewer_password_confirm"));
    for (const char* wrong : {"one", "two", "three", "four"}) {
        Type(w.videoEdit, wrong);
        QTest::mouseClick(w.ok, Qt::LeftButton);
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Answer().ok);
    EXPECT_EQ(dialog.Answer().password, "");
    const std::vector<std::string> expected{Strings().Text(63000), Strings().Text(63000), Strings().Text(63000),
                                            Strings().Text(63004)};
    EXPECT_EQ(messages.MessageTexts(), expected);
}

TEST(ViewerPasswordDialog, EnterFormOkOnlyWithTextAndCancel)
{
    test::ScriptedPrompter messages;
    {
        // The second argument is the starting state of the save box: ticked here, unticked in the
        // dialog further down. The inner block destroys this dialog before the next one is made.
        ViewerPasswordDialog dialog(kEnterPasswordMode, true, Strings(), messages, kWestern);
        dialog.show();
        const PasswordTemplate& w = dialog.Widgets();
        EXPECT_EQ(dialog.windowTitle(), "Input Viewer Password");
        EXPECT_EQ(w.prompt->text(), "Enter the password of the Viewer.");
        EXPECT_TRUE(w.savePassword->isChecked());
        EXPECT_FALSE(w.ok->isEnabled());
        EXPECT_TRUE(w.audioEdit->isVisible()); // the template's second row, never read
        EXPECT_TRUE(w.videoKeys->isVisible()); // the on-screen keyboard
        EXPECT_EQ(w.videoKeys->PictureId(CBitmapButtonEx::Normal), 343u);
        EXPECT_EQ(w.videoKeys->PictureId(CBitmapButtonEx::Selected), 344u);
        EXPECT_EQ(w.videoKeys->PictureOf(CBitmapButtonEx::Normal).size(), QSize(22, 16));
        EXPECT_EQ(w.videoKeys->size(), QSize(22, 16)) << "the layout gives the button its picture's size";
        Type(w.videoEdit, "typed");
        // One click clears the box that started ticked, so the answer must carry the user's choice
        // and not the starting value.
        w.savePassword->click();
        EXPECT_TRUE(test::SaveScreenshot(dialog, "viewer_password_enter"));
        QTest::mouseClick(w.ok, Qt::LeftButton);
        EXPECT_TRUE(dialog.Answer().ok);
        EXPECT_EQ(dialog.Answer().password, "typed");
        EXPECT_FALSE(dialog.Answer().savePassword);
    }
    ViewerPasswordDialog dialog(kEnterPasswordMode, false, Strings(), messages, kWestern);
    dialog.show();
    Type(dialog.Widgets().videoEdit, "typed");
    // Escape is sent to the dialog itself and rejects it. The text already typed does not make the
    // answer ok.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Answer().ok);
    EXPECT_TRUE(messages.MessageTexts().empty());
}

TEST(ViewerPasswordDialog, EditTakesAtMost147Bytes)
{
    test::ScriptedPrompter messages;
    ViewerPasswordDialog dialog(kEnterPasswordMode, false, Strings(), messages, 949);
    dialog.show();
    // Each x is one byte, so 147 of the 200 are kept.
    QTest::keyClicks(dialog.Widgets().videoEdit, QString(200, 'x'));
    EXPECT_EQ(dialog.Widgets().videoEdit->text().size(), 147);
    // Eighty Hangul syllables in one input, two bytes each in code page 949.
    dialog.Widgets().videoEdit->clear();
    // One key event carries all 80 characters, so the limit must also hold inside a single input.
    // They need 160 bytes; 73 of them take 146, and the one byte left cannot hold half a
    // character, so the 74th is dropped.
    QKeyEvent input(QEvent::KeyPress, 0, Qt::NoModifier, QString(80, QChar(0xAC00)));
    QApplication::sendEvent(dialog.Widgets().videoEdit, &input);
    EXPECT_EQ(dialog.Widgets().videoEdit->text().size(), 73);
}

TEST(RecordingPasswordDialog, SameAsVideoAndSeparateTexts)
{
    // The first argument selects the prompt: 1 gives the first request, text 63006, and 2 the
    // repeated one, text 63010.
    RecordingPasswordDialog dialog(1, Strings(), kWestern);
    dialog.show();
    const PasswordTemplate& w = dialog.Widgets();
    EXPECT_EQ(dialog.windowTitle(), Text(63005));
    EXPECT_EQ(w.prompt->text(), Text(63006));
    EXPECT_FALSE(w.savePassword->isVisible());
    EXPECT_TRUE(w.sameAsVideo->isChecked());
    EXPECT_FALSE(w.audioEdit->isEnabled());
    // Unlike the viewer's own password dialog, this one accepts OK before anything is typed.
    EXPECT_TRUE(w.ok->isEnabled());
    Type(w.videoEdit, "video-pw");
    // While the box is ticked, the audio field is locked and follows the video field with each
    // change.
    EXPECT_EQ(w.audioEdit->text(), "video-pw");
    EXPECT_TRUE(test::SaveScreenshot(dialog, "recording_password_first"));
    // Unticking unlocks the audio field. The copied text is still replaced by Type below, and the
    // two passwords are then returned separately.
    w.sameAsVideo->click();
    EXPECT_TRUE(w.audioEdit->isEnabled());
    Type(w.audioEdit, "audio-pw");
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.Entry().ok);
    EXPECT_EQ(dialog.Entry().video, "video-pw");
    EXPECT_EQ(dialog.Entry().audio, "audio-pw");
}

TEST(RecordingPasswordDialog, OkAtOnceGivesEmptyTextsAndRetryPrompt)
{
    RecordingPasswordDialog dialog(2, Strings(), kWestern);
    dialog.show();
    EXPECT_EQ(dialog.Widgets().prompt->text(), Text(63010));
    EXPECT_TRUE(test::SaveScreenshot(dialog, "recording_password_retry"));
    QTest::mouseClick(dialog.Widgets().ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.Entry().ok);
    EXPECT_EQ(dialog.Entry().video, "");
    EXPECT_EQ(dialog.Entry().audio, "");

    RecordingPasswordDialog cancelled(1, Strings(), kWestern);
    cancelled.show();
    QTest::mouseClick(cancelled.Widgets().cancel, Qt::LeftButton);
    EXPECT_FALSE(cancelled.Entry().ok);
}

// The Qt prompter shows the real dialogs modally; answered here from inside
// their event loop.
TEST(QtPrompter, AsksThroughTheRealDialogs)
{
    QtPrompter prompter(Strings(), kWestern);
    // The timer must be set before the call to AskPassword, which does not return until its dialog
    // is closed. The timer fires inside the dialog's own event loop, when the dialog is the active
    // modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The fields are found by object name, so renaming "videoEdit" or "ok" in the dialog
        // breaks this test.
        QTest::keyClicks(dialog->findChild<QLineEdit*>("videoEdit"), "pw");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    const platform::PasswordEntry entry = prompter.AskPassword(1);
    EXPECT_TRUE(entry.ok);
    // Only the video field was typed into; the audio password equals it because the box for using
    // the same one starts ticked.
    EXPECT_EQ(entry.audio, "pw");

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_FALSE(prompter.AskViewerPassword(kEnterPasswordMode, false).ok);

    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // N is the keyboard shortcut of the No button, so the box closes with IDNO and no button
        // has to be looked up.
        QTest::keyClick(box, Qt::Key_N);
    });
    EXPECT_EQ(prompter.MessageBox("Go on?", "Viewer", platform::MB_YESNO | platform::MB_ICONQUESTION), platform::IDNO);
}

} // namespace
} // namespace qarn::shell

#include "Platform/Volumes.h"
#include "Viewer/shell/PasswordChangeWidget.h"
#include "Viewer/shell/core/AppFiles.h"
#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/shell/core/PasswordSettings.h"

namespace qarn::shell {
namespace {

// Starts with no stored password. The first click on Change brings message 61472 and switches off
// the field for the current password, since there is none to enter. Once the new password has been
// typed twice and stored, that field is on again, as the next change has a current password to ask
// for.
TEST(PasswordChangeWidget, FirstPasswordSetThroughThePage)
{
    const AppFiles files(platform::Volumes::Instance());
    StorePasswordSettings settings(files, [] { return false; });
    test::ScriptedPrompter messages;
    PasswordChangeWidget page(settings, messages, Strings(), kWestern, 1000);
    page.show();
    EXPECT_FALSE(page.SaveBox()->isChecked());
    QTest::mouseClick(page.ChangeButton(), Qt::LeftButton);
    EXPECT_EQ(messages.MessageTexts(), std::vector<std::string>{Strings().Text(61472)});
    EXPECT_FALSE(page.CurrentEdit()->isEnabled());
    EXPECT_FALSE(page.CurrentLabel()->isEnabled());
    Type(page.NewEdit(), "fresh");
    Type(page.VerifyEdit(), "fresh");
    EXPECT_TRUE(test::SaveScreenshot(page, "change_password_page_without_stored_password"));
    QTest::mouseClick(page.ChangeButton(), Qt::LeftButton);
    // The recorded list still holds the message from the first click, so only its last entry
    // belongs to this one.
    EXPECT_EQ(messages.MessageTexts().back(), Strings().Text(61469));
    EXPECT_TRUE(page.CurrentEdit()->isEnabled());
    EXPECT_TRUE(page.NewEdit()->text().isEmpty());
    ASSERT_TRUE(settings.StoredPassword());
    // The stored form is checked through the matching function and is not compared with the typed
    // text.
    EXPECT_TRUE(StoredPasswordMatches(*settings.StoredPassword(), "fresh", kWestern));

    // The box is written to the settings at the click itself, without another press of the Change
    // button.
    page.SaveBox()->click();
    EXPECT_EQ(settings.SaveCheck(), 1u);
}

} // namespace
} // namespace qarn::shell
