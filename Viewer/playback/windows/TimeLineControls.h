#pragma once
// The skin's controls linked to the time line: the channel and time
// sliders and the four arrow buttons. The skin implements them; the time
// line only reads ranges and positions, moves sliders, and shows, hides,
// enables or disables them.

namespace qarn::playback {

class TimeLineControl {
public:
    virtual ~TimeLineControl() = default;
    virtual void SetShown(bool shown) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class TimeLineSlider : public TimeLineControl {
public:
    virtual int RangeLow() const = 0;
    virtual int RangeHigh() const = 0;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
};

struct TimeLineArrows {
    TimeLineControl* up = nullptr;
    TimeLineControl* down = nullptr;
    TimeLineControl* right = nullptr;
    TimeLineControl* left = nullptr;
};

} // namespace qarn::playback
