#pragma once
// One animation step of a skin indicator: where in its strip the next
// picture is taken from.

struct IndicatorMotion {
    int frames = 0;    // frame animation when the step is 0; below 1 counts as 1
    int step = 0;      // pixels per step when scrolling
    int direction = 0; // 1 down, 2 up, 3 right, any other left
    int width = 0;     // the indicator's size
    int height = 0;
};

// Whether the indicator has anything to animate: a size of zero never
// does, nor a frame animation of no frames.
bool IndicatorAnimates(const IndicatorMotion& motion);

// The frame or scroll offset after `position`, always inside the strip
// (0 up to the frame count, the height or the width), whatever the step.
int NextIndicatorPosition(const IndicatorMotion& motion, int position);

// Whether it scrolls along its height.
inline bool IndicatorScrollsVertically(const IndicatorMotion& motion)
{
    return motion.step != 0 && (motion.direction == 1 || motion.direction == 2);
}
