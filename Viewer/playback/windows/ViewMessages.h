#pragma once
// The view's window messages as the time line, the point-of-sale window and
// the sensor-event list reach them: sent (a direct call on the
// user-interface thread, with its result) or posted (queued). The message
// ids are those of Platform/Messages.h.

#include <cstdint>

namespace qarn::playback {

class ViewMessages {
public:
    virtual ~ViewMessages() = default;
    virtual intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

} // namespace qarn::playback
