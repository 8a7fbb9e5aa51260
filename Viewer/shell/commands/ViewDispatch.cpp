/*
 * Routes each view message to the transport commands, the channel modes or the dispatch targets,
 * and picks the result its sender gets. Dispatch switches on the message: command messages go on
 * to OnCommand, channel requests to OnChannelRequest, and the seven transport messages are turned
 * into command ids, so buttons and messages both end in RunTransportCommand. Channel numbers taken
 * from a message are checked against the layout's current channel count before they are used.
 */
#include "Viewer/shell/commands/ViewDispatch.h"

namespace qarn::commands {

namespace {

// The handlers of the transport command ids 1111..1121, in id order.
bool RunTransportCommand(TransportCommands& transport, int id)
{
    switch (id) {
    case 1111:
        return transport.OnPlay();
    case 1112:
        transport.OnPause();
        return true;
    case 1113:
        return transport.OnBackPlay();
    case 1114:
        return transport.OnBackStep();
    case 1115:
        return transport.OnForwardStep();
    case 1116:
        return transport.OnFastBackPlay();
    case 1117:
        return transport.OnFastPlay();
    case 1118:
        return transport.OnGoStart();
    case 1119:
        return transport.OnGoEnd();
    default:
        return false;
    }
}

} // namespace

// Three separate id ranges make up one run of channels: 1362..1372 give 0..10, 1374..1378 give
// 11..15 and 1407..1422 give 16..31. For example, 1376 gives 1376 - 1374 + 11 = 13, while 1373
// lies between two ranges and gives -1.
int ChannelOfButton(int id)
{
    if (id >= 1362 && id <= 1372) {
        return id - 1362;
    }
    if (id >= 1374 && id <= 1378) {
        return id - 1374 + 11;
    }
    if (id >= 1407 && id <= 1422) {
        return id - 1407 + 16;
    }
    return -1;
}

bool ViewDispatch::InUse(uintptr_t channel) const
{
    return channel < static_cast<uintptr_t>(m_layout.channelCount);
}

bool ViewDispatch::RunTransport(uint32_t message)
{
    // 0x5608.. in the order Play, BackPlay, ForwStep, BackStep, GoStart, GoEnd, Pause.
    static constexpr int kIds[] = {1111, 1113, 1115, 1114, 1118, 1119, 1112};
    // The message is the index, so this may run only for kPlay..kPause, which are consecutive and
    // match the table entry for entry. kBackStep, 0x560B, gives index 3 and so id 1114.
    return RunTransportCommand(m_transport, kIds[message - msg::kPlay]);
}

std::optional<intptr_t> ViewDispatch::Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case msg::kCommand:
        // The id is in the low 16 bits; the high word of a command message holds the notification
        // code. An id nobody takes gives no result, which leaves it to the base handling.
        return OnCommand(static_cast<int>(wParam & 0xFFFF)) ? std::optional<intptr_t>(0) : std::nullopt;
    case msg::kFileOpen:
        if (InUse(wParam)) {
            m_targets.OnFileOpen(static_cast<int>(wParam), static_cast<uint32_t>(lParam));
        }
        return 0;
    case msg::kPlay:
    case msg::kBackPlay:
    case msg::kForwardStep:
    case msg::kBackStep:
    case msg::kGoStart:
    case msg::kGoEnd:
    case msg::kPause:
        // The outcome is not passed on: the sender gets 1 even if the command was dropped.
        RunTransport(message);
        return 1;
    case msg::kSpeed:
        // Positions outside the slider's 0..6 are ignored.
        if (wParam <= 6) {
            // The range was tested on the full unsigned value, so the narrowing to int cannot
            // change it.
            m_transport.SetSpeed(static_cast<int>(wParam));
        }
        return 1;
    case msg::kGoToEventTime:
        m_targets.OnGoToEventTime(wParam, lParam);
        return 0;
    case msg::kGoToPackedTime:
        m_targets.OnGoToPackedTime(wParam, lParam);
        return 1;
    case msg::kToggleChannel:
        if (InUse(wParam)) {
            m_modes.ToggleChannel(static_cast<int>(wParam), lParam != 0);
        }
        return 1;
    case msg::kSkinButtonClick:
    case msg::kSkinButtonRepeat:
    case msg::kSkinButtonRelease:
        return m_targets.OnSkinButton(message, wParam, lParam);
    case msg::kChannelRequest:
        OnChannelRequest(wParam, lParam);
        return 0;
    case msg::kReopen:
        m_targets.OnReopen(wParam);
        return 0;
    case msg::kBackupChanged:
        m_targets.UpdateTransportButtons();
        return 0;
    case msg::kStopAddPrinter:
        m_targets.StopAddPrinterSearch();
        return 0;
    case 0x41E:
        return 1;
    case 0x43C:
    case 0xBD1:
    case 0xBD3:
    case 0x7ED:
        return 0;
    default:
        return std::nullopt;
    }
}

void ViewDispatch::OnChannelRequest(uintptr_t wParam, intptr_t lParam)
{
    switch (wParam) {
    case '2':
        if (lParam >= 0 && InUse(static_cast<uintptr_t>(lParam))) {
            m_modes.SelectChannel(static_cast<int>(lParam));
        }
        break;
    case '6':
        // The request carries the state shifted by 13, so 13 means paused (0) and 15 means
        // backward (2).
        m_targets.ShowTransportState(static_cast<int>(lParam - 13));
        break;
    case '8':
        m_modes.ToggleSingleChannel();
        break;
    case '?':
        m_targets.CloseOpenChannels();
        break;
    default:
        break;
    }
}

bool ViewDispatch::OnCommand(int id)
{
    if (id >= 1111 && id <= 1119) {
        RunTransportCommand(m_transport, id);
        // True means the id was recognised, not that the command ran; a dropped play must not go
        // on to the base handling.
        return true;
    }
    if (id >= kModeButtonFirst && id <= kModeButtonLast) {
        m_modes.OnScreenMode(id);
        return true;
    }
    if (id == 1105) {
        m_modes.OnNextChannels();
        return true;
    }
    const int channel = ChannelOfButton(id);
    if (channel >= 0) {
        // A button beyond the channels in use is still consumed, but it is not inverted and no
        // channel changes.
        if (channel < m_layout.channelCount) {
            // The button flips first, and its new state then tells ToggleChannel what to do.
            m_modes.ToggleChannel(channel, m_targets.InvertChannelButton(channel));
        }
        return true;
    }
    return m_targets.OnOtherCommand(id);
}

} // namespace qarn::commands
