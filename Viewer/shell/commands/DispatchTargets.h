#pragma once

// The handlers the view's dispatch reaches beyond the transport and channel
// commands: the open report of a channel, the go-to messages, the skin
// buttons, the dialog commands and the view's own redraws. The view
// implements it; tests fake it.

#include <cstdint>

namespace qarn::commands {

class IDispatchTargets {
public:
    virtual ~IDispatchTargets() = default;
    // A channel in use reported its opened recording (time 0 when none).
    virtual void OnFileOpen(int channel, uint32_t time) = 0;
    virtual void OnGoToEventTime(uintptr_t wParam, intptr_t lParam) = 0;
    virtual void OnGoToPackedTime(uintptr_t wParam, intptr_t lParam) = 0;
    virtual void OnReopen(uintptr_t wParam) = 0;
    virtual intptr_t OnSkinButton(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual void UpdateTransportButtons() = 0;
    virtual void ShowTransportState(int type) = 0;
    // Wakes every open or stalled channel and closes its recording, then
    // redraws the transport state.
    virtual void CloseOpenChannels() = 0;
    virtual void StopAddPrinterSearch() = 0;
    // Inverts a channel button's check mark; the new state.
    virtual bool InvertChannelButton(int channel) = 0;
    // A command id that is none of the transport or channel commands (the
    // dialogs, printing, panorama, zoom); false when the view has none.
    virtual bool OnOtherCommand(int id) = 0;
};

} // namespace qarn::commands
