#pragma once
// What the running program's tiles show, read through its "tiles" probe:
// each shown channel's picture time, the time label drawn over it, and the
// picture itself (saved by the program beside its agent socket), checked
// against the picture the generator drew for that time.

#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qarn::test {

struct Tile {
    int channel = 0;
    int millisecondOfDay = 0; // of the picture
    std::string label;        // drawn over it ("09:01:02")
};

// The shown tiles in channel order.
std::vector<Tile> ReadTiles(ViewerProgram& viewer);
// Waits until `count` tiles hold pictures.
bool WaitForTiles(ViewerProgram& viewer, size_t count);
// Answers the recording password questions ("1234") and message boxes until
// none comes for two seconds. Use under ASSERT_NO_FATAL_FAILURE.
void AnswerRecordingPasswords(ViewerProgram& viewer);
// Every tile's label is its picture's time and its picture is the generated
// one of that time. Use under ASSERT_NO_FATAL_FAILURE.
void ExpectTilesTrue(ViewerProgram& viewer, const std::vector<Tile>& tiles, const std::string& when);
// "HH:MM:SS" of a millisecond of the day.
std::string Clock(int millisecondOfDay);

} // namespace qarn::test
