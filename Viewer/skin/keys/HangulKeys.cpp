/*
 * Answers questions about keys and jamo by table lookup and keeps no state. ShiftPartner settles a
 * key's character, JamoOfKey turns a letter into an initial or vowel byte, and CombinedVowel,
 * CombinedFinal and FinalOfInitial give the bytes needed as a syllable grows. A 0 from these last
 * three means there is no such jamo.
 */
#include "Viewer/skin/keys/HangulKeys.h"

#include <cstring>
#include <iterator>

namespace hangul {

namespace {

// The non-letter pairs of a US keyboard, plain then shifted.
constexpr char kPlain[] = "`1234567890-=[]\\;',./";
// Both strings must keep the same length and order, since partners are matched by index: '1' and
// '!' both sit at 1.
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";

struct Pair {
    int first;
    int second;
    int combined;
};

// Jamo bytes by name, for the tables below.
enum : int {
    G = 0x82, GG = 0x83, N = 0x84, D = 0x85, DD = 0x86, R = 0x87, M = 0x88, B = 0x89, BB = 0x8A, S = 0x8B,
    SS = 0x8C, NG = 0x8D, J = 0x8E, JJ = 0x8F, CH = 0x90, K = 0x91, T = 0x92, P = 0x93, H = 0x94,
    A = 0xA3, AE = 0xA4, YA = 0xA5, YAE = 0xA6, EO = 0xA7, E = 0xAA, YEO = 0xAB, YE = 0xAC, O = 0xAD, WA = 0xAE,
    WAE = 0xAF, OE = 0xB2, YO = 0xB3, U = 0xB4, WO = 0xB5, WE = 0xB6, WI = 0xB7, YU = 0xBA, EU = 0xBB, UI = 0xBC,
    I = 0xBD,
};

// The jamo of the small letters a..z.
constexpr int kLayout[26] = { M, YU, CH, NG, D, R, H, O, YA, EO, A, I, EU, U, AE, E, B, G, N, S, YEO, P, J, T,
    YO, K };

constexpr Pair kVowelPairs[] = { { O, A, WA }, { O, AE, WAE }, { O, I, OE }, { U, EO, WO }, { U, E, WE },
    { U, I, WI }, { EU, I, UI } };

// Both parts are written as initials, because that is how typed consonants are stored, while the
// result is a final byte.
constexpr Pair kFinalPairs[] = { { G, S, 0xC4 }, { N, J, 0xC6 }, { N, H, 0xC7 }, { R, G, 0xCA }, { R, M, 0xCB },
    { R, B, 0xCC }, { R, S, 0xCD }, { R, T, 0xCE }, { R, P, 0xCF }, { R, H, 0xD0 }, { B, S, 0xD4 } };

// Finals of the initials ㄱ (2) .. ㅎ (20).
constexpr int kFinals[19] = { 0xC2, 0xC3, 0xC5, 0xC8, 0, 0xC9, 0xD1, 0xD3, 0, 0xD5, 0xD6, 0xD7, 0xD8, 0, 0xD9,
    0xDA, 0xDB, 0xDC, 0xDD };

int Combined(const Pair* pairs, int count, int first, int second)
{
    // The order of the two counts: O then A gives WA, A then O gives 0.
    for (int k = 0; k < count; ++k) {
        if (pairs[k].first == first && pairs[k].second == second)
            return pairs[k].combined;
    }
    return 0;
}

} // namespace

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// strchr also finds the terminating null, so 0 has to be ruled out first.
bool IsShiftedJamoLetter(int c) { return c != 0 && std::strchr("EOPQRTW", c) != nullptr; }

int ShiftPartner(int c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    if (c > 0 && c < 0x80) {
        if (const char* at = std::strchr(kPlain, c))
            return static_cast<unsigned char>(kShifted[at - kPlain]);
        if (const char* at = std::strchr(kShifted, c))
            return static_cast<unsigned char>(kPlain[at - kShifted]);
    }
    return c;
}

int JamoOfKey(int c)
{
    // These seven are tested before the case is folded, as folding would give their plain jamo.
    switch (c) {
    case 'Q': return BB;
    case 'W': return JJ;
    case 'E': return DD;
    case 'R': return GG;
    case 'T': return SS;
    case 'O': return YAE;
    case 'P': return YE;
    default: break;
    }
    if (c >= 'A' && c <= 'Z')
        c = c - 'A' + 'a';
    return c >= 'a' && c <= 'z' ? kLayout[c - 'a'] : c;
}

int CombinedVowel(int previous, int vowel)
{
    return Combined(kVowelPairs, static_cast<int>(std::size(kVowelPairs)), previous, vowel);
}

int CombinedFinal(int previous, int consonant)
{
    return Combined(kFinalPairs, static_cast<int>(std::size(kFinalPairs)), previous, consonant);
}

int FinalOfInitial(int initial)
{
    const int code = initial - 0x80;
    // 0x84 is code 4 and gives 0xC5; 0x86 is code 6 and gives the 0 stored in its slot.
    return code >= 2 && code <= 20 ? kFinals[code - 2] : 0;
}

} // namespace hangul
