/*
 * Drives the on-screen password keyboard with mouse events and checks its text, asterisk mask,
 * drawn picture and dialog result. KeyOf turns a character into a key number and Centre turns that
 * into a point on the pad, so a test's text reaches the dialog as clicks. The hit test is checked
 * on its own, without a dialog. The fixture shows a new dialog for each test, so neither text nor
 * Caps Lock carries over. Drawing is checked by grabbing the pad and comparing it with an earlier
 * grab or with the keys-down bitmap.
 */
#include "Viewer/skin/keys/KeyInput.h"
#include "Viewer/skin/keys/KeyTable.h"
#include "Viewer/skin/keys/KeyboardPad.h"

#include "SkinScreenshot.h"

#include "Viewer/lang/StringTable.h"

#include <QPushButton>

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace {

// A point on the keyboard picture and the number of the key expected there; -1 stands for no key.
struct HitCase {
    int x, y, key;
};

// Test names carry the case, not its bytes.
void PrintTo(const HitCase& c, std::ostream* out) { *out << c.x << "," << c.y; }

class KeyHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(KeyHitTest, FindsTheFirstKeyHoldingThePoint)
{
    const HitCase& c = GetParam();
    EXPECT_EQ(keys::HitTest(c.x, c.y), c.key) << c.x << "," << c.y;
}

// The first four points are the corners of key 14, which holds both its edges: x 52 to 82, y 36 to
// 66. One pixel further, x 51 or 83, is no key, and key 15 begins at x 84, so a single empty
// column parts the two.
INSTANTIATE_TEST_SUITE_P(Edges, KeyHitTest, ::testing::Values(
    HitCase{52, 36, 14}, HitCase{82, 66, 14}, HitCase{82, 36, 14}, HitCase{52, 66, 14},
    HitCase{51, 36, -1}, HitCase{83, 50, -1}, HitCase{84, 36, 15},
    HitCase{4, 4, 0}, HitCase{482, 34, 48}, HitCase{0, 0, -1},
    HitCase{436, 68, 50}, HitCase{420, 80, 51}, HitCase{200, 150, 47}, HitCase{372, 132, 54}));

QPoint Centre(int key)
{
    const keys::KeyRect& r = keys::KeyRects()[key];
    return { r.x + r.width / 2, r.y + r.height / 2 };
}

// A key's number is its position in the layout string. The character must be in that string: find
// gives npos for a missing one, and Centre would then index outside the rectangles. Letters are
// looked up as capitals, whatever case they type.
int KeyOf(char c)
{
    const std::string layout = keys::kLayout;
    return static_cast<int>(layout.find(c));
}

// The dialog over the bitmaps the build draws into the resources.
class KeyInputTest : public ::testing::Test {
protected:
    // A failed assertion here makes the test body be skipped, so no test clicks on a window that
    // never appeared.
    void SetUp() override
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void Click(int key) { QTest::mouseClick(Pad(), Qt::LeftButton, {}, Centre(key)); }

    // Goes through the mouse, not key events, so each character passes the hit test and the pad's
    // press and release handling.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            Click(KeyOf(*c));
    }

    KeyboardPad* Pad() { return dialog.Keyboard(); }
    QImage Picture() { return Pad()->grab().toImage(); }

    CKeyInput dialog;
};

TEST_F(KeyInputTest, TheBitmapsAreTheKeyboardPicture)
{
    const QImage up = LoadBitmapResource(CKeyInput::kKeysUpBitmap);
    const QImage down = LoadBitmapResource(CKeyInput::kKeysDownBitmap);
    ASSERT_FALSE(up.isNull());
    ASSERT_FALSE(down.isNull());
    EXPECT_EQ(up.size(), QSize(keys::kPictureWidth, keys::kPictureHeight));
    EXPECT_EQ(down.size(), up.size());
    EXPECT_LE(up.colorCount(), 16);
    // Compares a point ten pixels up and left of the key's centre, where the raised and pressed
    // pictures must differ.
    EXPECT_NE(up.pixel(Centre(14) + QPoint(-10, -10)), down.pixel(Centre(14) + QPoint(-10, -10)));
}

TEST_F(KeyInputTest, TypesSmallLettersAndCapitalsWithCapsLock)
{
    Type("QWE");
    EXPECT_EQ(dialog.Text(), "qwe");
    EXPECT_EQ(dialog.MaskedText(), "***");
    Click(keys::kCapsLock);
    Type("QWE");
    EXPECT_EQ(dialog.Text(), "qweQWE");
    EXPECT_EQ(dialog.MaskedText(), "******");
}

TEST_F(KeyInputTest, CapsLockStaysDrawnDownWhileOn)
{
    const QImage before = Picture();
    // Brought to the format of the grabbed picture so that the two pixels are compared alike.
    const QImage down = LoadBitmapResource(CKeyInput::kKeysDownBitmap).convertToFormat(before.format());
    const QPoint corner(keys::KeyRects()[keys::kCapsLock].x + 2, keys::KeyRects()[keys::kCapsLock].y + 2);
    Click(keys::kCapsLock);
    EXPECT_TRUE(Pad()->CapsLock());
    EXPECT_EQ(Picture().pixel(corner), down.pixel(corner));
    Click(keys::kCapsLock);
    EXPECT_FALSE(Pad()->CapsLock());
    // The whole picture is compared, so a second click must leave no trace of the pressed key
    // anywhere.
    EXPECT_EQ(Picture(), before);
}

// The picture is checked both while the key is held and after it comes up, since a pressed drawing
// would be gone again by the release.
TEST_F(KeyInputTest, InertKeysLeaveThePictureAndTextUnchanged)
{
    dialog.SetText("ab");
    const QImage before = Picture();
    for (int key : { keys::kSpace, keys::kShiftLeft, keys::kShiftRight, keys::kLanguage }) {
        QTest::mousePress(Pad(), Qt::LeftButton, {}, Centre(key));
        EXPECT_EQ(Picture(), before) << key;
        QTest::mouseRelease(Pad(), Qt::LeftButton, {}, Centre(key));
        EXPECT_EQ(Picture(), before) << key;
    }
    EXPECT_EQ(dialog.Text(), "ab");
}

TEST_F(KeyInputTest, AHeldKeyIsDrawnPressedAndComesUpOnRelease)
{
    const QImage before = Picture();
    QTest::mousePress(Pad(), Qt::LeftButton, {}, Centre(KeyOf('A')));
    EXPECT_NE(Picture(), before);
    QTest::mouseRelease(Pad(), Qt::LeftButton, {}, Centre(KeyOf('A')));
    EXPECT_EQ(Picture(), before);
}

TEST_F(KeyInputTest, BackspaceRemovesTheLastCharacter)
{
    // The last character takes two UTF-8 bytes, C3 A9. One Backspace must remove both, leaving "x"
    // and one asterisk; removing a single byte would leave a broken character. The third Backspace
    // finds the text empty and changes nothing.
    dialog.SetText("x\xC3\xA9");
    Click(keys::kBackspace);
    EXPECT_EQ(dialog.Text(), "x");
    EXPECT_EQ(dialog.MaskedText(), "*");
    Click(keys::kBackspace);
    Click(keys::kBackspace);
    EXPECT_EQ(dialog.Text(), "");
}

TEST_F(KeyInputTest, ADoubleClickTypesTwice)
{
    // Through the window, as the system delivers it: press, release, double
    // click, release.
    const QPoint at = Pad()->mapTo(&dialog, Centre(KeyOf('Z')));
    // The second press arrives as a double-click event, not as another press, so a pad that
    // handled presses alone would type one "z". Positions are relative to the dialog here, hence
    // the mapTo above.
    QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.Text(), "zz");
    const QPoint caps = Pad()->mapTo(&dialog, Centre(keys::kCapsLock));
    QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, caps);
    QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, caps);
    // Two toggles cancel out; a lost second press would leave Caps Lock on.
    EXPECT_FALSE(Pad()->CapsLock());
}

TEST_F(KeyInputTest, EnterAcceptsWithTheText)
{
    Type("AB");
    Click(keys::kEnterBottom);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The text must stay readable after the dialog has closed, because a caller fetches it then.
    EXPECT_EQ(dialog.Text(), "ab");
}

// A press alone does not accept. Leaving the key with the button still down completes it just as a
// release would.
TEST_F(KeyInputTest, DraggingOffEnterAccepts)
{
    Type("C");
    QTest::mousePress(Pad(), Qt::LeftButton, {}, Centre(keys::kEnterTop));
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseMove(Pad(), Centre(KeyOf('A')));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Text(), "c");
}

// The key is typed when the pointer leaves it. Sliding over W, coming back to Q and releasing
// there add nothing, so one press gives one character.
TEST_F(KeyInputTest, DraggingOffAKeyTypesItOnce)
{
    QTest::mousePress(Pad(), Qt::LeftButton, {}, Centre(KeyOf('Q')));
    QTest::mouseMove(Pad(), Centre(KeyOf('W')));
    QTest::mouseMove(Pad(), Centre(KeyOf('Q')));
    QTest::mouseRelease(Pad(), Qt::LeftButton, {}, Centre(KeyOf('Q')));
    EXPECT_EQ(dialog.Text(), "q");
}

TEST_F(KeyInputTest, AFourByteInitialTextShowsFourAsterisks)
{
    // One character of four UTF-8 bytes: the mask shows an asterisk for each byte here, not for
    // each character.
    dialog.SetText("\xF0\x9F\x94\x91");
    EXPECT_EQ(dialog.MaskedText(), "****");
}

TEST_F(KeyInputTest, AKindShowsItsCaption)
{
    // A negative kind leaves the caption as it was, while kind 2 takes the new one.
    dialog.SetKind(-1, QStringLiteral("Ignored"));
    EXPECT_EQ(dialog.windowTitle(), "Input Password");
    dialog.SetKind(2, QStringLiteral("Confirm Password"));
    EXPECT_EQ(dialog.windowTitle(), "Confirm Password");
}

TEST(KeyInputTexts, TitleAndButtonsComeFromTheLanguagesStringTable)
{
    struct Case {
        const char* code;
        const char* caption;
        const char* input;
        const char* cancel;
    };
    for (const Case& c : { Case { "usa", "Input Password", "Input", "Cancel" },
             Case { "ger", "Kennwort eingeben", "Eingabe", "Abbrechen" },
             Case { "mex", "Input Password", "Input", "Cancelar" } }) {
        SCOPED_TRACE(c.code);
        const auto strings = qarn::lang::StringTable::Load(qarn::test::BinFolder() / "lang", c.code);
        CKeyInput dialog(nullptr, LoadBitmapResource, KeyInputTextsFor(strings));
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        // Comparing the whole list also fixes the number of buttons and their order, the input
        // button before the cancel button.
        EXPECT_EQ(buttons, (QStringList { c.input, c.cancel }));
    }
}

TEST_F(KeyInputTest, SavesTheKeyboardWithCapsLockOn)
{
    Click(keys::kCapsLock);
    Type("QWE");
    ASSERT_TRUE(SaveSkinScreenshot(dialog, "keyboard.png"));
}

}  // namespace
