#pragma once
// The key tables of the keyboard's two modes: letters, the US keyboard's
// shift partners, the two-set Hangul layout, and the jamo pairs that
// combine. A jamo is one byte: 0x80 + the Johab initial code for an initial
// consonant, 0xA0 + the medial code for a vowel, 0xC0 + the final code for
// a final consonant.

#include <cstdint>

namespace hangul {

bool IsLetter(int c);
// Upper-case E, O, P, Q, R, T, W: their shifted jamo differ.
bool IsShiftedJamoLetter(int c);
// The character of the same key in the other shift state.
int ShiftPartner(int c);
// The jamo of a letter key by the two-set layout; other characters as they are.
int JamoOfKey(int c);

inline bool IsVowel(int jamo) { return (jamo & 0x60) == 0x20; }
// The vowel that two vowels make, 0 when they make none.
int CombinedVowel(int previous, int vowel);
// The final that two initial consonants make, 0 when they make none.
int CombinedFinal(int previous, int consonant);
// The final of the same consonant as an initial, 0 for ㄸ, ㅃ and ㅉ.
int FinalOfInitial(int initial);

} // namespace hangul
