/*
 * Works out an indicator's next frame or scroll offset from its motion and current position,
 * wrapping at the strip's ends.
 */
#include "Viewer/skin/qt/SkinIndicatorStep.h"

#include <algorithm>

namespace {

int Wrap(long long value, int extent)
{
    // The remainder of a negative value is negative, hence the correction.
    const long long rest = value % extent;
    return static_cast<int>(rest < 0 ? rest + extent : rest);
}

} // namespace

bool IndicatorAnimates(const IndicatorMotion& motion)
{
    // A strip of no frames has nothing to step through.
    return motion.width > 0 && motion.height > 0 && (motion.step != 0 || motion.frames > 0);
}

int NextIndicatorPosition(const IndicatorMotion& motion, int position)
{
    if (!IndicatorAnimates(motion))
        return 0;
    if (motion.step == 0)
        return Wrap(static_cast<long long>(position) + 1, std::max(motion.frames, 1));
    const bool vertical = IndicatorScrollsVertically(motion);
    const int extent = vertical ? motion.height : motion.width;
    const bool forward = motion.direction == (vertical ? 1 : 3);
    // Scrolling up by 5 from 2 in a height of 40 gives -3, wrapped to 37.
    return Wrap(static_cast<long long>(position) + (forward ? motion.step : -static_cast<long long>(motion.step)),
        extent);
}
