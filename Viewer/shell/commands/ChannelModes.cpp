/*
 * Changes the shared channel state first and then asks the view to lay itself out from it. Mode
 * buttons and paging pass the command gate, while selecting, toggling a channel and the
 * single-channel switch do not consult it. Paging builds on selection: it selects the next
 * channel, lights its frame and shows the same mode again.
 */
#include "Viewer/shell/commands/ChannelModes.h"

#include <algorithm>

namespace qarn::commands {

int ScreenModeOfButton(int id)
{
    switch (id) {
    case 1332:
        return 1;
    case 1336:
        return 9;
    case 1339:
        return 16;
    default:
        return 4;
    }
}

int ChannelModes::TileCount() const
{
    // Eight channels count as nine tiles, so with 8 in use a removed channel 3 is marked 12, not
    // 11.
    const int count = m_deps.layout.channelCount;
    return count == 8 ? 9 : count;
}

void ChannelModes::Show(int mode, int channel)
{
    m_deps.layout.screenMode = mode;
    m_deps.view.ShowChannelLayout(mode, channel);
}

bool ChannelModes::SelectChannel(int channel)
{
    if (channel < 0 || channel >= m_deps.layout.channelCount) {
        return false;
    }
    // The old frame must go dark before selected is overwritten. The new frame is not lit here;
    // NextChannels does that itself.
    m_deps.view.SetActiveFrame(m_deps.layout.selected, false);
    m_deps.layout.selected = channel;
    m_deps.view.ShowZoomCropFor(channel);
    for (int n = 0; n < m_deps.layout.channelCount; ++n) {
        m_deps.sites.Site(n).SetAudioVolume(n == channel ? m_deps.state.nVolume.load() : -1);
    }
    const int mode = m_deps.state.playMode.load();
    if (m_deps.state.makerH264.load() == 0 && mode != kPlayBackward && mode != kPlayFastBackward) {
        m_deps.view.UpdateTransportButtons();
    }
    return true;
}

bool ChannelModes::ToggleChannel(int channel, bool show)
{
    ChannelModeState& layout = m_deps.layout;
    if (channel < 0 || channel >= layout.channelCount) {
        return false;
    }
    if (m_deps.view.PanoramaOn()) {
        m_deps.view.TurnPanoramaOff();
    }
    const size_t group = static_cast<size_t>(view::GroupIndex(layout.screenMode));
    // The first edit of a group starts from a fresh row; later edits build on the row already
    // customised.
    if (!layout.customOrder[group]) {
        layout.order[group] = view::ResetOrderRow(layout.selected, layout.screenMode, layout.channelCount);
    }
    layout.customOrder[group] = true;
    view::ChannelOrder& row = layout.order[group];
    const int count = TileCount();
    const auto tiles = row.begin() + count;
    if (!show) {
        const auto at = std::find(row.begin(), tiles, channel);
        if (at != tiles) {
            *at = channel + count;
        }
        m_deps.view.CloseChannel(channel);
        return true;
    }
    // The channel takes the first removed tile. If its own mark sits in another tile, that tile
    // gets the displaced mark, so the other channel stays recorded as removed. With 16 tiles,
    // adding 3 to 0, 17, 2, 19 gives 0, 3, 2, 17.
    const auto own = std::find(row.begin(), tiles, channel + count);
    const auto removed = std::find_if(row.begin(), tiles, [count](int v) { return v >= count; });
    if (removed != tiles) {
        const int was = *removed;
        *removed = channel;
        if (own != tiles && own != removed) {
            *own = was;
        }
    } else {
        // With no removed tile, the visible tiles shift left and the channel takes the last: in
        // mode 4, adding 7 to 0, 1, 2, 3 gives 1, 2, 3, 7. The clamp keeps the index within the
        // row.
        const int mode = std::clamp(layout.screenMode, 1, count);
        std::rotate(row.begin(), row.begin() + 1, row.begin() + mode);
        row[static_cast<size_t>(mode - 1)] = channel;
    }
    m_deps.view.ShowChannelLayout(layout.screenMode, channel);
    return true;
}

bool ChannelModes::OnScreenMode(int id)
{
    if (id < kModeButtonFirst || id > kModeButtonLast || m_deps.gate.TooSoon(m_deps.clock.TickMs())) {
        return false;
    }
    const int mode = ScreenModeOfButton(id);
    if (mode != m_deps.layout.screenMode) {
        Show(mode, m_deps.layout.selected);
    } else if (mode != m_deps.layout.channelCount && m_deps.layout.skin && !m_deps.gate.busy) {
        // The current mode's button pages to the next group.
        m_deps.gate.busy = true;
        NextChannels();
        m_deps.gate.busy = false;
    }
    // Stamped after the work, so the debounce second starts when the layout is done. A dropped
    // click is not stamped and does not prolong the wait.
    m_deps.gate.Stamp(m_deps.clock.TickMs());
    return true;
}

bool ChannelModes::OnNextChannels()
{
    if (m_deps.gate.busy || m_deps.gate.TooSoon(m_deps.clock.TickMs())) {
        return false;
    }
    m_deps.gate.busy = true;
    m_deps.gate.Stamp(m_deps.clock.TickMs());
    NextChannels();
    m_deps.gate.busy = false;
    return true;
}

void ChannelModes::NextChannels()
{
    ChannelModeState& layout = m_deps.layout;
    const size_t group = static_cast<size_t>(view::GroupIndex(layout.screenMode));
    if (layout.screenMode >= layout.channelCount && !layout.customOrder[group]) {
        return; // every channel is on screen
    }
    // Paging gives up the custom order, even when panorama then stops the move.
    layout.customOrder[group] = false;
    if (m_deps.view.PanoramaShowsChannel()) {
        return;
    }
    // Wraps past the last channel: with 32 channels in mode 4, selected 30 leads to 2. In mode 9,
    // 27 would wrap to 4, so the next test sends it to 0 and the groups start again at 0, 9, 18,
    // 27.
    int next = (layout.selected + layout.screenMode) % layout.channelCount;
    if (layout.screenMode == 9 && layout.selected == 27) {
        next = 0;
    }
    SelectChannel(next);
    m_deps.view.SetActiveFrame(next, true);
    Show(layout.screenMode, next);
}

void ChannelModes::ToggleSingleChannel()
{
    ChannelModeState& layout = m_deps.layout;
    if (layout.screenMode == 1) {
        // A stored mode of 1 would leave the view on a single channel, so 4 replaces it.
        const int mode = layout.prevScreenMode == 1 ? 4 : layout.prevScreenMode;
        const int play = m_deps.state.playMode.load();
        if ((play == kPlayBackward || play == kPlayStepBackward) && layout.prevScreenMode > 9) {
            m_deps.view.Pause();
        }
        Show(mode, layout.selected);
        return;
    }
    layout.prevScreenMode = layout.screenMode;
    layout.customOrder[0] = false;
    Show(1, layout.selected);
}

} // namespace qarn::commands
