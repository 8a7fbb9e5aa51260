// The keyboard's text in the Hangul mode: jamo composed into KS X 1001
// syllables (code page 949 bytes), Shift, Shift lock, and the Latin mode's
// letters.
#include "Viewer/skin/keys/AutoMata.h"
#include "Viewer/skin/keys/JohabKsTable.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// Keys as the keyboard sends them; "^" presses Shift first, "|" switches
// the mode.
CAutoMata Typed(const std::string& keys, bool hangul = true, const std::string& start = "")
{
    CAutoMata automata(CAutoMata::Encoding::Cp949);
    automata.SetText(start);
    automata.SetHangulMode(hangul);
    for (const char c : keys) {
        if (c == '^')
            automata.SetShift(true);
        else if (c == '|')
            automata.SetHangulMode(!automata.HangulMode());
        else
            automata.InputKey(c);
    }
    return automata;
}

TEST(HangulAutoMata, ComposesAndCommitsSyllables)
{
    struct Case {
        const char* keys;
        std::string committed;
        std::string composing;
    };
    const Case cases[] = {
        { "EKFR", "", "\xB4\xDF" },                   // ㄷㅏㄹㄱ: 닭
        { "EKFRK", "\xB4\xDE", "\xB0\xA1" },          // then ㅏ: 달 and 가
        { "^EHA", "\xB6\xC7", "\xA4\xB1" },           // ㄸㅗㅁ: 똠 is no KS syllable, 또 and ㅁ
        { "EKFR\b", "", "\xB4\xDE" },                 // Backspace: 달
        { "EKFR\b\b", "", "\xB4\xD9" },               // 다
        { "EKFR\b\b\b", "", "\xA4\xA7" },             // ㄷ
        { "EKFR\b\b\b\b", "", "" },                   // nothing
        { "HK", "", "\xA4\xC8" },                     // ㅗㅏ: ㅘ
        { "HKL", "\xA4\xC8", "\xA4\xD3" },            // no third vowel: ㅘ, then ㅣ
        { "RK^E", "\xB0\xA1", "\xA4\xA8" },           // ㄸ ends no syllable: 가, then ㄸ
        { "RS", "\xA4\xA1", "\xA4\xA4" },             // ㄱㄴ
        { "KR", "\xA4\xBF", "\xA4\xA1" },             // a consonant after a lone vowel
        { "RK1", "\xB0\xA1" "1", "" },                // a digit commits, then itself
        { "RK^1", "\xB0\xA1" "!", "" },               // Shift on a digit
        { "RK|", "\xB0\xA1", "" },                    // the mode switch commits
        { "RK|Q", "\xB0\xA1q", "" },                  // then Latin
        { "GKS", "", "\xC7\xD1" },                    // 한
        { "GKSRMF", "\xC7\xD1", "\xB1\xDB" },         // 한글
        { "^Q", "", "\xA4\xB3" },                     // Shift on Q W E R T O P
        { "^W", "", "\xA4\xB9" },
        { "^E", "", "\xA4\xA8" },
        { "^R", "", "\xA4\xA2" },
        { "^T", "", "\xA4\xB6" },
        { "^O", "", "\xA4\xC2" },
        { "^P", "", "\xA4\xC6" },
        { "Q", "", "\xA4\xB2" },                      // without Shift: ㅂ
        { "^A", "", "\xA4\xB1" },                     // Shift on another letter: the same jamo
    };
    for (const Case& c : cases) {
        const CAutoMata automata = Typed(c.keys);
        EXPECT_EQ(automata.Committed(), c.committed) << c.keys;
        EXPECT_EQ(automata.Composing(), c.composing) << c.keys;
        EXPECT_EQ(automata.GetText(), c.committed + c.composing) << c.keys;
    }
}

TEST(HangulAutoMata, BackspaceWithNothingComposedTakesACharacterOfItsWidth)
{
    const std::pair<const char*, std::string> cases[] = {
        { "RK1\b", "\xB0\xA1" },          // one byte of ASCII
        { "RK1\b\b", "" },                // two of a syllable
        { "RK1\b\b\b", "" },
    };
    for (const auto& [keys, text] : cases)
        EXPECT_EQ(Typed(keys).GetText(), text) << keys;
    EXPECT_EQ(Typed("\b", true, "a\xB0\xA1").GetText(), "a");
    EXPECT_EQ(Typed("\b\b", false, "a\xB0\xA1").GetText(), "");
}

TEST(HangulAutoMata, ShiftActsOnOneKeyUnlessShiftLockHoldsIt)
{
    CAutoMata automata(CAutoMata::Encoding::Cp949);
    automata.SetHangulMode(true);
    automata.SetShift(true);
    automata.InputKey('\b');
    EXPECT_FALSE(automata.Shift()); // Backspace too
    automata.SetShiftLock(true);
    for (const char c : std::string("QQ")) {
        automata.InputKey(c);
        EXPECT_TRUE(automata.Shift());
    }
    EXPECT_EQ(automata.GetText(), "\xA4\xB3\xA4\xB3"); // ㅃ ㅃ: no double ㅃ
    automata.SetShift(false);
    EXPECT_TRUE(automata.Shift()); // the lock holds it
    automata.SetShiftLock(false);
    EXPECT_FALSE(automata.Shift());
}

TEST(HangulAutoMata, LatinLettersFollowCapsLockAndShift)
{
    struct Case {
        bool capsLock;
        bool shift;
        const char* text;
    };
    const Case cases[] = { { false, false, "q" }, { true, false, "Q" }, { false, true, "Q" }, { true, true, "q" } };
    for (const Case& c : cases) {
        CAutoMata automata(CAutoMata::Encoding::Cp949);
        automata.SetCapsLock(c.capsLock);
        automata.SetShift(c.shift);
        automata.InputKey('Q');
        EXPECT_EQ(automata.GetText(), c.text) << c.capsLock << c.shift;
    }
    // Caps Lock means nothing to the jamo.
    CAutoMata hangul(CAutoMata::Encoding::Cp949);
    hangul.SetHangulMode(true);
    hangul.SetCapsLock(true);
    hangul.InputKey('Q');
    EXPECT_EQ(hangul.GetText(), "\xA4\xB2");
}

TEST(HangulAutoMata, EveryTableRowRoundTripsThroughIconv)
{
    ASSERT_EQ(kJohabKsRows, 2401);
    iconv_t toJohab = iconv_open("JOHAB", "CP949");
    ASSERT_NE(toJohab, reinterpret_cast<iconv_t>(-1));
    int jamo = 0;
    for (int row = 0; row < kJohabKsRows; ++row) {
        const JohabKsRow& r = kJohabKsTable[row];
        if (row > 0) {
            ASSERT_LT(kJohabKsTable[row - 1].johab, r.johab);
        }
        char in[2] = { static_cast<char>(r.ks >> 8), static_cast<char>(r.ks & 0xFF) };
        char out[4] = {};
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = 2;
        size_t outLeft = sizeof out;
        iconv(toJohab, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(iconv(toJohab, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << row;
        ASSERT_EQ(sizeof out - outLeft, 2u) << row;
        const unsigned johab = (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
        ASSERT_EQ(johab, r.johab) << row;
        EXPECT_EQ(CAutoMata::JohabToKs(r.johab), r.ks);
        jamo += r.ks <= 0xA4D3;
    }
    iconv_close(toJohab);
    EXPECT_EQ(jamo, 51);
    EXPECT_EQ(CAutoMata::JohabToKs(0x8841), 0xA4A1); // ㄱ alone
    EXPECT_EQ(CAutoMata::JohabToKs(0x8461), 0xA4BF); // ㅏ alone
    EXPECT_EQ(CAutoMata::JohabToKs(0x8442), CAutoMata::kNotFound);
}

} // namespace
