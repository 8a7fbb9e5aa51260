// The file password dialog: OK only while the edit holds text, and the
// on-screen keyboard's text replacing the edit's.

#include "Trovix/ui/ViewerPassWord.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using qarn::trovix::CViewerPassWord;

TEST(TrovixPassword, OkOnlyWithText)
{
    CViewerPassWord dialog(nullptr, {});
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClicks(dialog.PasswordEdit(), "12");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClicks(dialog.PasswordEdit(), "1234");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), "1234");
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
}

TEST(TrovixPassword, KeyboardTextReplacesTheEdit)
{
    std::optional<std::string> typed = "5678";
    int runs = 0;
    CViewerPassWord dialog(nullptr, [&](QWidget*) {
        ++runs;
        return typed;
    });
    QTest::keyClicks(dialog.PasswordEdit(), "12");
    dialog.KeyboardButton()->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialog.PasswordEdit()->text(), "5678");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // A cancelled keyboard leaves the edit as it was.
    typed.reset();
    dialog.KeyboardButton()->click();
    EXPECT_EQ(dialog.PasswordEdit()->text(), "5678");
    // Cancel gives no password.
    dialog.reject();
    EXPECT_EQ(dialog.Password(), "");
}

} // namespace
