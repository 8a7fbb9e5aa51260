#pragma once

namespace qarn::clarifex {

// The small progress window that long jobs drive: a range, a position, and
// whether it shows. The program's window implements it; tests record it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void Show(bool visible) = 0;
};

} // namespace qarn::clarifex
