#pragma once
// The Johab-to-KS X 1001 table of the Hangul keyboard: the 2,350 syllables
// and the 51 compatibility jamo of KS X 1001, each with its Johab code,
// sorted by the Johab code. The build writes the rows with glibc's iconv
// (JOHAB to CP949), so they are the two standards' own correspondence.

#include <cstdint>

struct JohabKsRow {
    uint16_t johab;
    uint16_t ks;
};

extern const JohabKsRow kJohabKsTable[];
extern const int kJohabKsRows;
