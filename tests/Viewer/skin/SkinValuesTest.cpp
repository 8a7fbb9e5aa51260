/*
 * Checks the functions that turn skin text into numbers, colours, rectangles and shortened
 * strings. They keep no state, so most tests are tables of input and expected value.
 */
#include "Viewer/skin/model/SkinValues.h"

#include <gtest/gtest.h>

TEST(SkinValues, IntegersReadLikeDecimalScanning)
{
    // Reading stops at the first character that is no digit, and values out of range stop at the
    // limits of int. The lowest one is written as a subtraction because 2147483648 does not fit an
    // int.
    const std::pair<const char*, int> cases[] = { { "12", 12 }, { "  -7x", -7 }, { "+3", 3 }, { "", 0 }, { "abc", 0 },
        { "99999999999", 2147483647 }, { "-99999999999", -2147483647 - 1 } };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseSkinInt(text), expected) << text;
}

TEST(SkinValues, ColoursWithHashAreRedGreenBlueAndWithoutAreBlueGreenRed)
{
    // Of "#1FF0000" the low six digits count, FF0000.
    const std::pair<const char*, SkinColor> cases[] = { { "#FF0000", 0x0000FF }, { "FF0000", 0xFF0000 },
        { "#123456", 0x563412 }, { "#1FF0000", 0x0000FF }, { "zz", 0 }, { "#", 0 }, { "00ff00", 0x00FF00 } };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseSkinColor(text), expected) << text;
}

TEST(SkinValues, RectanglesAreNormalisedToExclusiveEdges)
{
    struct Case {
        const char* text;
        int factor;
        SkinRect expected;
    };
    // Scanning stops at the "x", so the 7 and 8 after it are not read. The factor multiplies the
    // width alone: 16 * 4 = 64.
    const Case cases[] = {
        { "1,2,3,4", 1, { 1, 2, 4, 5 } },
        { "10,10,-20,-5", 1, { 10, 10, 30, 15 } },
        { "0,0,-16,-16", 4, { 0, 0, 64, 16 } },
        { "10,10,0,0", 1, { 10, 10, 0, 0 } },
        { "5,6", 1, { 5, 6, 0, 0 } },
        { "5,x,7,8", 1, { 5, 0, 0, 0 } },
        // Edges are held within +-32767: widths and heights never overflow.
        { "0,0,-2147483647,2147483647", 3, { 0, 0, 32767, 32767 } },
        { "-2147483648,-2147483648,2147483647,2147483647", 1, { -32767, -32767, 32767, 32767 } },
        { "40000,0,-10,-10", 1, { 32767, 0, 32767, 10 } },
    };
    for (const Case& c : cases) {
        SkinRect rect;
        // Numbers missing from the text leave their field at the 0 it started with.
        int* fields[] = { &rect.left, &rect.top, &rect.right, &rect.bottom };
        ScanSkinInts(c.text, fields, 4);
        NormaliseSkinRect(rect, c.factor);
        EXPECT_EQ(rect, c.expected) << c.text;
    }
}

TEST(SkinValues, TextsAreCutToTheirFieldAtAWholeCharacter)
{
    EXPECT_EQ(FixedSkinText("abcdef", 4), "abc");
    EXPECT_EQ(FixedSkinText("abc", 4), "abc");
    // "aé" is 3 bytes: a field of 3 holds 2 bytes, so the "é" cannot fit whole.
    EXPECT_EQ(FixedSkinText("a\xC3\xA9", 3), "a");
    // A field of 6 holds 5 bytes, so the second 3-byte character does not fit.
    EXPECT_EQ(FixedSkinText("\xE6\x97\xA5\xE6\x9C\xAC", 6), "\xE6\x97\xA5");
}

TEST(SkinValues, CutsAreClippedToTheirSourceAndAnEmptyCutGivesNone)
{
    EXPECT_EQ(ClipSkinCut({ 10, 10, 50, 30 }, 100, 100), (SkinRect { 10, 10, 50, 30 }));
    // Top -5 rises to 0, right 150 falls to 100 and bottom 30 to 20.
    EXPECT_EQ(ClipSkinCut({ 90, -5, 150, 30 }, 100, 20), (SkinRect { 90, 0, 100, 20 }));
    EXPECT_FALSE(ClipSkinCut({ 10, 10, 10, 30 }, 100, 100));
    // Starting at 120 in a source 100 wide leaves nothing.
    EXPECT_FALSE(ClipSkinCut({ 120, 0, 150, 30 }, 100, 100));
    EXPECT_FALSE(ClipSkinCut({ 0, 0, 0, 0 }, 100, 100));
}
