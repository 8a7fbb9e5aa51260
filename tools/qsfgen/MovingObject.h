#pragma once
// An object that crosses a known rectangle of one camera's picture for a
// while: what a motion day shows and what its truth file lists.

namespace qsfgen {

struct MovingObject {
    int channel = 0;
    int startMs = 0; // ms of day of the first picture that shows it
    int endMs = 0; // ms of day of the first picture after it left
    // The rectangle it moves in, in picture pixels (right and bottom excluded).
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int size = 0; // its square's side
    int step = 0; // pixels it moves from one picture to the next
    bool inWatchedHalf = false; // inside the left half of the picture
};

} // namespace qsfgen
