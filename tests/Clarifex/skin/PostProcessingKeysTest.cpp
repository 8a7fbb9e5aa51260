// The post-processing program's on-screen keyboard: its input kinds, Shift,
// Shift lock and the Hangul mode key, clicked through the picture.
#include "Clarifex/skin/SkinBuilder.h"
#include "Clarifex/skin/SkinKeyInput.h"
#include "Viewer/skin/keys/KeyInput.h"
#include "Viewer/skin/keys/KeyTable.h"
#include "Viewer/skin/keys/KeyboardPad.h"

#include "ClarifexShot.h"
#include "SkinTestSkin.h"

#include "Platform/Text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Locale identifiers. They choose the picture copy, and with kind 0 the Korean one lets the mode
// key switch to Hangul while the English one does not.
constexpr unsigned kEnglish = 1033;
constexpr unsigned kKorean = 1042;

// Gives a point in the pad's own coordinates, well inside the key. The key must be a valid index
// into KeyRects.
QPoint Centre(int key)
{
    const keys::KeyRect& r = keys::KeyRects()[key];
    return { r.x + r.width / 2, r.y + r.height / 2 };
}

// The position in kLayout is the key's index. The character must be in the layout, letters as
// capitals: a failed find gives npos, which becomes -1 and is no index.
int KeyOf(char c)
{
    return static_cast<int>(std::string(keys::kLayout).find(c));
}

struct Keyboard {
    CKeyInput dialog;
    Keyboard(int kind, unsigned lcid)
        : dialog(nullptr, PostProcessingKeys { kind, lcid })
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    KeyboardPad* Pad() { return dialog.Keyboard(); }
    // Press and release fall on the same key, which is what types a character.
    void Click(int key) { QTest::mouseClick(Pad(), Qt::LeftButton, {}, Centre(key)); }
    // Takes the names of keys, not the text they give: without Shift, "A1" types "a1".
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            Click(KeyOf(*c));
    }
    // Grabbing renders the pad as it stands, so comparing two pictures shows whether a key's drawn
    // state changed.
    QImage Picture() { return Pad()->grab().toImage(); }
};

TEST(PostProcessingKeys, PicturesAreTheProgramsOwnWithKoreanCopies)
{
    const QImage english = CKeyInput::PostProcessingPicture(CKeyInput::kPostProcessingUpBitmap, kEnglish);
    const QImage korean = CKeyInput::PostProcessingPicture(CKeyInput::kPostProcessingUpBitmap, kKorean);
    const QImage down = CKeyInput::PostProcessingPicture(CKeyInput::kPostProcessingDownBitmap, kEnglish);
    ASSERT_FALSE(english.isNull());
    ASSERT_FALSE(korean.isNull());
    ASSERT_FALSE(down.isNull());
    EXPECT_EQ(english.size(), korean.size());
    EXPECT_LE(english.colorCount(), 16);
    // The letter keys and the mode key differ between the copies.
    const auto keyRect = [](int key) {
        const keys::KeyRect& r = keys::KeyRects()[key];
        return QRect(r.x, r.y, r.width, r.height);
    };
    for (const int key : { KeyOf('Q'), static_cast<int>(keys::kLanguage) })
        EXPECT_NE(english.copy(keyRect(key)), korean.copy(keyRect(key))) << key;
    // The digit key matches, so the differences above belong to the relabelled keys and are not a
    // shift of the whole picture.
    EXPECT_EQ(english.copy(keyRect(KeyOf('1'))), korean.copy(keyRect(KeyOf('1'))));
}

TEST(PostProcessingKeys, PressesTypeOnceAndOnTheKeyFirstPressed)
{
    Keyboard k(-1, kEnglish);
    QTest::mousePress(k.Pad(), Qt::LeftButton, {}, Centre(KeyOf('Q')));
    // Sliding to W and back to Q while the button is held must leave one q and no w.
    QTest::mouseMove(k.Pad(), Centre(KeyOf('W')));
    QTest::mouseMove(k.Pad(), Centre(KeyOf('Q')));
    QTest::mouseRelease(k.Pad(), Qt::LeftButton, {}, Centre(KeyOf('Q')));
    EXPECT_EQ(k.dialog.Text(), "q");
    QTest::mousePress(k.Pad(), Qt::LeftButton, {}, Centre(KeyOf('A')));
    // Released over S, yet the text gains an a: the press decides the key.
    QTest::mouseMove(k.Pad(), Centre(KeyOf('S')));
    QTest::mouseRelease(k.Pad(), Qt::LeftButton, {}, Centre(KeyOf('S')));
    EXPECT_EQ(k.dialog.Text(), "qa");
    EXPECT_EQ(k.dialog.MaskedText(), "**");
}

TEST(PostProcessingKeys, ASyllableShowsTwoStarsAndEntersTwoPartsActAsOne)
{
    Keyboard k(-1, kKorean);
    // SetText takes UTF-8, where this syllable has three bytes. Bytes gives the code page 949 form
    // with two, and the stars follow that count.
    k.dialog.SetText("\xEA\xB0\x80"); // 가, two bytes in code page 949
    EXPECT_EQ(k.dialog.Bytes(), "\xB0\xA1");
    EXPECT_EQ(k.dialog.MaskedText(), "**");
    const QImage up = k.Picture();
    // Brought to the format of the grabbed picture, so that the pixels below compare directly.
    const QImage down = CKeyInput::PostProcessingPicture(CKeyInput::kPostProcessingDownBitmap, kKorean)
                            .convertToFormat(up.format());
    QTest::mousePress(k.Pad(), Qt::LeftButton, {}, Centre(keys::kEnterTop));
    const QImage held = k.Picture();
    for (const int part : { keys::kEnterTop, keys::kEnterBottom }) {
        // Three pixels in from the corner of each part. The press was on the top part alone, but
        // both must be drawn down.
        const QPoint corner(keys::KeyRects()[part].x + 3, keys::KeyRects()[part].y + 3);
        EXPECT_EQ(held.pixel(corner), down.pixel(corner)) << part;
    }
    // Enter does not act on the press, so the dialog is still open while the key is held.
    EXPECT_TRUE(k.dialog.isVisible());
    QTest::mouseRelease(k.Pad(), Qt::LeftButton, {}, Centre(keys::kEnterBottom)); // the other part: the same key
    EXPECT_TRUE(k.dialog.isVisible());
    // Press and release on one part accept the dialog, where the release across the two parts
    // above left it open.
    QTest::mousePress(k.Pad(), Qt::LeftButton, {}, Centre(keys::kEnterBottom));
    QTest::mouseRelease(k.Pad(), Qt::LeftButton, {}, Centre(keys::kEnterBottom));
    EXPECT_EQ(k.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(k.dialog.Text(), "\xEA\xB0\x80");
}

TEST(PostProcessingKeys, KindsRefuseTheirKeys)
{
    struct Case {
        int kind;
        unsigned lcid;
        // Clicked in this order before "A1" is typed, so typed holds whatever these keys gave
        // followed by what the kind lets through of "A1".
        std::vector<int> keys;
        bool allRefused;   // the picture stays as it was
        const char* typed; // after the keys and "A1"
        const char* shown;
    };
    const Case cases[] = {
        // The password kind: Space, Caps Lock, both Shifts and the mode key
        // change nothing, in any locale.
        { -1, kKorean, { keys::kSpace, keys::kCapsLock, keys::kShiftLeft, keys::kShiftRight, keys::kLanguage },
            true, "a1", "**" },
        { -1, kEnglish, { keys::kLanguage, keys::kShiftLeft }, true, "a1", "**" },
        { 5, kEnglish, { KeyOf(','), keys::kSpace }, true, "1", "1" },       // digits only
        { 6, kEnglish, { KeyOf(','), KeyOf('.') }, false, ",.1", ",.1" },    // and comma and full stop
        { 7, kEnglish, { keys::kSpace }, true, "a1", "a1" },                 // shown plain
        { 0, kEnglish, { keys::kSpace }, false, " a1", " a1" },              // everything
        { 0, kEnglish, { keys::kLanguage }, true, "a1", "a1" },              // but Hangul in English
    };
    for (const Case& c : cases) {
        Keyboard k(c.kind, c.lcid);
        // Taken before the first click. A Shift or Caps Lock that was wrongly accepted would be
        // drawn down and make the pictures differ.
        const QImage before = k.Picture();
        for (const int key : c.keys)
            k.Click(key);
        if (c.allRefused) {
            EXPECT_EQ(k.Picture(), before) << c.kind;
        }
        EXPECT_FALSE(k.Pad()->HangulMode()) << c.kind;
        // A small a in the text also proves that no refused Shift or Caps Lock took effect unseen.
        k.Type("A1");
        EXPECT_EQ(k.dialog.Text(), c.typed) << c.kind << " " << c.lcid;
        EXPECT_EQ(k.dialog.MaskedText(), c.shown) << c.kind << " " << c.lcid;
    }
}

TEST(PostProcessingKeys, ShiftLockHoldsShiftAndShiftActsOnce)
{
    Keyboard k(0, kEnglish);
    k.Click(keys::kShiftLeft);
    EXPECT_TRUE(k.Pad()->Shift());
    // The left Shift is used up by Q, so the next key gives 1 and not its shifted sign.
    k.Type("Q1");
    EXPECT_EQ(k.dialog.Text(), "Q1");
    EXPECT_FALSE(k.Pad()->Shift());
    // The right Shift locks. W, 2 and E all come out shifted, as W@E, and it stays on until
    // clicked again.
    k.Click(keys::kShiftRight);
    const QImage locked = k.Picture();
    k.Type("W2E");
    EXPECT_EQ(k.dialog.Text(), "Q1W@E");
    EXPECT_TRUE(k.Pad()->Shift());
    EXPECT_EQ(k.Picture(), locked); // both Shifts stay drawn down
    k.Click(keys::kShiftRight);
    k.Type("R");
    EXPECT_EQ(k.dialog.Text(), "Q1W@Er");
}

TEST(PostProcessingKeys, AHangulWordGivesTheDigestOfItsCodePage949Form)
{
    Keyboard k(0, kKorean);
    k.Click(keys::kLanguage);
    ASSERT_TRUE(k.Pad()->HangulMode());
    // Three keys make a syllable on the Korean layout: GKS gives 한 and RMF gives 글.
    k.Type("GKSRMF");
    const std::string word = "\xED\x95\x9C\xEA\xB8\x80"; // 한글
    EXPECT_EQ(k.dialog.Text(), word);
    EXPECT_EQ(k.dialog.MaskedText(), QString::fromStdString(word));
    // The expected bytes come from the platform's converter, apart from the keyboard, two for each
    // syllable.
    const std::string bytes = qarn::platform::text::FromUtf8(word, 949);
    ASSERT_EQ(bytes, "\xC7\xD1\xB1\xDB");
    EXPECT_EQ(k.dialog.Bytes(), bytes);
    const auto crc = [](const std::string& text) {
        return crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    };
    EXPECT_EQ(crc(k.dialog.Bytes()), crc(bytes));
    // A second click returns to Latin letters and must leave the finished word in place.
    k.Click(keys::kLanguage);
    k.Type("A");
    EXPECT_EQ(k.dialog.Text(), word + "a");
    // The text comes back in: the same bytes, and Backspace takes a whole syllable.
    Keyboard again(0, kKorean);
    again.dialog.SetText(word);
    EXPECT_EQ(again.dialog.Bytes(), bytes);
    // One Backspace removes 글 as a whole; cutting a single byte would leave half a character.
    again.Click(keys::kBackspace);
    EXPECT_EQ(again.dialog.Text(), "\xED\x95\x9C");
}

TEST(PostProcessingKeys, TheSkinDressesTheKeyboardAndSavesItComposing)
{
    skintest::SkinFolder folder;
    folder.Picture("src.bmp", 10, 10);
    folder.Write("I_KOR.xml", R"(<Skin><i type="Initialize"><SourceImage1>src.bmp</SourceImage1></i>
        <d type="Dialog" name="Clarifex"><textout><name>OK</name><defaultcontent>OK</defaultcontent></textout></d>
        <d type="Dialog" name="Input Password from Keyboard" initshow="1">
          <textout><name>Input1</name><defaultcontent>입력</defaultcontent></textout>
          <textout><name>CancelI</name><defaultcontent>취소</defaultcontent></textout></d></Skin>)");
    CSkinBuilder builder(folder.Services());
    QWidget main;
    // The result is the number of dialogs loaded, here the main one and the keyboard's.
    ASSERT_EQ(builder.LoadSkin(&main, "C:\\skin\\I_KOR.xml"), 2) << builder.ErrorText();
    SkinKeyInput dialog(builder, nullptr, 0, kKorean);
    ASSERT_TRUE(dialog.Dressed());
    EXPECT_EQ(dialog.windowTitle(), "Input Password from Keyboard");
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The order is that in which the dialog made its buttons: the entry button, then Cancel.
    EXPECT_EQ(buttons[0]->text(), QString::fromUtf8("입력"));
    EXPECT_EQ(buttons[1]->text(), QString::fromUtf8("취소"));
    // The test never calls show: initshow="1" in the skin has made the dialog visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    KeyboardPad* pad = dialog.Keyboard();
    QTest::mouseClick(pad, Qt::LeftButton, {}, Centre(keys::kLanguage));
    for (const char c : std::string("GKSRMF"))
        QTest::mouseClick(pad, Qt::LeftButton, {}, Centre(KeyOf(c)));
    // The automaton holds code page 949 bytes and just the unfinished syllable; 한 was completed
    // when 글 began.
    EXPECT_EQ(pad->Automata().Composing(), "\xB1\xDB"); // 글 still composing
    // Held down across the screenshot, so the saved picture shows the key pressed, and released
    // afterwards.
    QTest::mousePress(pad, Qt::LeftButton, {}, Centre(keys::kShiftRight));
    EXPECT_TRUE(SaveClarifexShot(dialog, "keyboard-hangul.png"));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, Centre(keys::kShiftRight));

    // Not in the skin: no texts.
    skintest::SkinFolder other;
    other.Picture("src.bmp", 10, 10);
    other.Write("I_USA.xml", R"(<Skin><i type="Initialize"><SourceImage1>src.bmp</SourceImage1></i>
        <d type="Dialog" name="Clarifex"><textout><name>OK</name><defaultcontent>OK</defaultcontent></textout></d></Skin>)");
    CSkinBuilder plain(other.Services());
    QWidget plainMain;
    ASSERT_EQ(plain.LoadSkin(&plainMain, "C:\\skin\\I_USA.xml"), 1);
    // A skin lacking the keyboard's dialog still allows the dialog to be built; it stays
    // undressed, with blank buttons.
    SkinKeyInput bare(plain, nullptr, -1, kEnglish);
    EXPECT_FALSE(bare.Dressed());
    for (QPushButton* button : bare.findChildren<QPushButton*>())
        EXPECT_TRUE(button->text().isEmpty());
}

} // namespace
