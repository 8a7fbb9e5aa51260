#pragma once
// Fakes of what the time line talks to: the skin's sliders and arrows, the
// view's messages and the widget's canvas.

#include "Viewer/playback/windows/TimeLineView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::playback::test {

class FakeControl : public TimeLineControl {
public:
    // Starts hidden and enabled, so a test that finds it shown knows the view did it.
    void SetShown(bool value) override { shown = value; }
    void SetEnabled(bool value) override { enabled = value; }
    bool shown = false;
    bool enabled = true;
};

class FakeSlider final : public TimeLineSlider {
public:
    FakeSlider(int lowValue, int highValue)
        : low(lowValue)
        , high(highValue)
    {
    }
    void SetShown(bool value) override { shown = value; }
    void SetEnabled(bool value) override { enabled = value; }
    int RangeLow() const override { return low; }
    int RangeHigh() const override { return high; }
    int Position() const override { return position; }
    // Stores the value without holding it to the range, so a test sees exactly what the view
    // computed and the view must do its own limiting.
    void SetPosition(int value) override { position = value; }
    int low;
    int high;
    int position = 0;
    bool shown = false;
    bool enabled = true;
};

// Filled by position in braces, so the order of the fields matters. Leaving out the last value
// means a sent message, not a posted one.
struct SentMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    bool posted = false;
    bool operator==(const SentMessage&) const = default;
};

class FakeViewMessages : public ViewMessages {
public:
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        // Sent and posted messages share one list, which keeps their relative order; only the flag
        // tells them apart.
        messages.push_back({message, wParam, lParam, false});
        return 1;
    }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam, true});
    }
    std::vector<SentMessage> messages;
};

class FakeCanvas final : public TimeLineCanvas {
public:
    void BuildImages() override { ++builds; }
    void ShowGrid() override { ++grids; }
    void ShowRuler() override { ++rulers; }
    void DrawTitles() override { ++titles; }
    // Counts calls only; where the line went is read from the view.
    void MoveLine(int) override { ++lineMoves; }
    int builds = 0;
    int grids = 0;
    int rulers = 0;
    int titles = 0;
    int lineMoves = 0;
};

} // namespace qarn::playback::test
