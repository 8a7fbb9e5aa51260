#pragma once
// What the main frame needs of the main view it hosts. The view implements
// it; tests fake it.

#include <cstdint>

class QWidget;

namespace qarn::shell {

class FrameView {
public:
    virtual ~FrameView() = default;
    virtual QWidget* Widget() = 0;
    // True once the view has started and may act on hand-off messages.
    virtual bool Ready() const = 0;
    // True while a command's wait keeps the view from taking a go-to.
    virtual bool Busy() const { return false; }
    // The start time a second start handed over (wParam YYYYMMDD, lParam
    // HHMMSS * 100 + zero-based channel).
    virtual void GoToPackedDateTime(int32_t wParam, int32_t lParam) = 0;
    // Another window message by number; 0 for one the view does not know.
    virtual int64_t HandleMessage(uint32_t message, int32_t wParam, int32_t lParam) = 0;
    // The frame is closing: stop every channel and keep the settings.
    virtual void StopAllChannels() = 0;
    virtual void SaveSettings() = 0;
};

} // namespace qarn::shell
