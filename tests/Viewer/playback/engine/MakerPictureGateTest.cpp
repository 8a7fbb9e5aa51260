// The gate of the camera maker's pictures: after a jump, the pictures of the
// frames decoded on the way to the moment asked stay hidden, though they come
// out after the first frame to be shown was handed over.

#include "Viewer/playback/engine/MakerPictureGate.h"

#include <gtest/gtest.h>

namespace {

using qarn::engine::MakerPictureGate;

TEST(MakerPictureGate, HidesThePicturesBeforeTheFirstFrameToBeShown)
{
    MakerPictureGate gate;
    // Nothing hidden: every picture and sound goes through.
    EXPECT_TRUE(gate.ShowsPicture(5000));
    EXPECT_TRUE(gate.PassesSound(4000));

    // A jump: frames 10000..13000 hidden, 14000 on shown; the decoder is
    // still on the hidden ones when the shown ones are handed over.
    for (SlotTime t = 10000; t <= 13000; t += 1000)
        gate.NoteFrame(t, false);
    EXPECT_FALSE(gate.ShowsPicture(10000)); // no frame to be shown handed over yet
    EXPECT_FALSE(gate.PassesSound(10000));
    gate.NoteFrame(14000, true);
    gate.NoteFrame(15000, true);
    EXPECT_FALSE(gate.ShowsPicture(11000));
    EXPECT_FALSE(gate.PassesSound(13000));
    EXPECT_TRUE(gate.PassesSound(14000));
    EXPECT_FALSE(gate.ShowsPicture(13000));
    EXPECT_TRUE(gate.ShowsPicture(14000));
    // Open for good: a later backward run's pictures go through.
    EXPECT_TRUE(gate.ShowsPicture(9000));

    // A reset (a new session) forgets hidden frames.
    gate.NoteFrame(20000, false);
    gate.Reset();
    EXPECT_TRUE(gate.ShowsPicture(20000));
}

} // namespace
