// The saved picture's default name and the printed camera title.

#include "Trovix/engine/PictureOutput.h"
#include "Trovix/engine/SearchTime.h"

#include <gtest/gtest.h>

namespace {

using namespace qarn::trovix;

TEST(PictureOutput, SaveNameCarriesDateTimeAndCamera)
{
    // Small values show the zero padding: month 1 gives 01, 42 ms gives 042 and camera 3 gives 03.
    // The next case fills every time field to its maximum.
    EXPECT_EQ(SaveImageName(StampAt(2024, 1, 5, TimeOfDay(9, 5, 7, 42)), 3), "20240105-090507.042-03");
    EXPECT_EQ(SaveImageName(StampAt(2023, 12, 31, TimeOfDay(23, 59, 59, 999)), 16), "20231231-235959.999-16");
}

TEST(PictureOutput, PrintTitleIsTheNameOfANumberedCameraText)
{
    // The prefix goes only when the text before the first dot is a camera number: 16 is cut, while
    // 0 and 17 leave the text whole. Later dots stay in the title, and "1." leaves an empty one.
    const std::pair<const char*, const char*> cases[] = {
        { "3.Entrance", "Entrance" },
        { "16.Gate", "Gate" },
        { "01.Yard", "Yard" },
        { "12.Back.Door", "Back.Door" },
        { "1.", "" },
        { "17.Gate", "17.Gate" },
        { "0.Gate", "0.Gate" },
        { "123.X", "123.X" },
        { "Lobby", "Lobby" },
        { ".Hall", ".Hall" },
        { "A.Hall", "A.Hall" },
        { "", "" },
    };
    for (const auto& [text, title] : cases)
        EXPECT_EQ(PrintTitle(text), title) << text;
}

} // namespace
