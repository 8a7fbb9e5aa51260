/*
 * Decides which channels fill the screen, where each tile lies and which channels a go-to opens,
 * as plans for the caller to carry out. A layout request is reduced to a mode that fits, then to
 * the first tile index of the group, and each tile is then placed from that index. With a custom
 * order the group starts at index 0 of the order row; otherwise the channel number picks the
 * group. Nothing is stored between calls.
 */
#include "Viewer/shell/view/ChannelLayout.h"

#include "Viewer/shell/view/ViewSettings.h"

namespace qarn::view {
namespace {

int SideOf(int mode)
{
    switch (mode) {
    case 4:
        return 2;
    case 9:
        return 3;
    case 16:
        return 4;
    default:
        return 1;
    }
}

} // namespace

int GroupIndex(int screenMode)
{
    switch (screenMode) {
    case 4:
        return 1;
    case 9:
        return 2;
    case 16:
        return 3;
    default:
        return 0;
    }
}

ChannelOrder IdentityOrder()
{
    ChannelOrder order{};
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    return order;
}

PixelRect TileRect(const PixelRect& area, int mode, int k)
{
    const int side = SideOf(mode);
    // Modes other than 4, 9 and 16 have side 1 and fill the whole area.
    if (side == 1) {
        return area;
    }
    // Tiles stand 2 pixels apart. For an area 644 wide with side 2, each tile is (644 - 1) / 2 =
    // 321 wide and the second starts 323 to the right of the first.
    const int width = (area.Width() - (side - 1)) / side;
    const int height = (area.Height() - (side - 1)) / side;
    const int left = area.left + (width + 2) * (k % side);
    const int top = area.top + (height + 2) * (k / side);
    return {left, top, left + width, top + height};
}

ChannelLayoutPlan PlanChannelLayout(const LayoutRequest& request)
{
    const int count = request.channelCount;
    const int tiles = TileCountOf(count);
    ChannelLayoutPlan plan;
    int channel = request.channel;
    // Panorama takes over the selection only in single view, and only when its channel is set.
    if (request.mode == 1 && request.panorama && request.panoramaChannel != -1) {
        channel = request.panoramaChannel;
    }
    // A mode below 1 counts as 4 before it is clamped; the clamped mode is used from here on.
    plan.mode = ClampScreenMode(request.mode < 1 ? 4 : request.mode, count);
    const int mode = plan.mode;
    if (request.customOrder) {
        if (channel >= tiles) {
            channel -= tiles;
        }
        plan.first = 0;
    } else {
        plan.first = mode * (channel / mode);
        // A last group that would run past the end is pulled back to stay full: with 32 channels
        // in mode 9, channel 30 gives 27, then 32 - 9 = 23. Eight channels in mode 9 start at 0,
        // as the subtraction would give -1.
        if (plan.first + mode > count) {
            plan.first = count == 8 && mode == 9 ? 0 : count - mode;
        }
    }
    plan.selected = channel;
    const PixelRect area = request.skinArea.IsEmpty() ? kTemplateVideoArea : request.skinArea;
    for (int i = 0; i < mode; ++i) {
        const int k = plan.first + i;
        PlacedTile tile;
        tile.site = request.customOrder ? request.order[static_cast<size_t>(k) % request.order.size()] : k;
        // With 32 tiles, an order entry of 35 shows site 3 with its flag set.
        if (request.customOrder && tile.site >= tiles) {
            tile.site -= tiles;
            tile.tileFlag = true;
        }
        // An index without a site leaves its place empty; later tiles keep their positions because
        // the rectangle follows i.
        if (tile.site < 0 || tile.site >= tiles) {
            continue;
        }
        tile.rect = TileRect(area, mode, i);
        tile.audible = mode == 1 || tile.site == plan.selected;
        plan.tiles.push_back(tile);
    }
    return plan;
}

ChannelOrder ResetOrderRow(int selectedChannel, int screenMode, int channelCount)
{
    ChannelOrder row = IdentityOrder();
    const int count = TileCountOf(channelCount);
    const int mode = screenMode < 1 ? 1 : screenMode;
    // Rounds down to the start of the channel's group. With 8 tiles in mode 4, channel 5 gives the
    // row 4, 5, 6, 7, 0, 1, 2, 3.
    int a = selectedChannel == 0 ? 0 : (selectedChannel / mode) * mode;
    if (a >= count) {
        a = 0;
    }
    // Entries from count onwards keep their identity values.
    for (int i = 0; i < count; ++i) {
        row[static_cast<size_t>(i)] = a;
        a = a + 1 == count ? 0 : a + 1;
    }
    return row;
}

GoToPlan PlanGoTo(int screenMode, int groupFirst, bool customOrder, const ChannelOrder& order, int channelCount,
    bool panorama, int panoramaChannel, int selectedChannel, int volume)
{
    GoToPlan plan;
    const ChannelOrder row = customOrder ? order : IdentityOrder();
    const int first = customOrder ? 0 : groupFirst;
    plan.shownEnd = first + screenMode;
    // shownEnd may pass the end of the row, so the row's size bounds the loop too.
    for (int k = first; k < plan.shownEnd && k < static_cast<int>(row.size()); ++k) {
        const int channel = row[static_cast<size_t>(k)];
        if (channel < 0 || channel >= channelCount) {
            continue;
        }
        if (panorama && panoramaChannel != -1 && channel != panoramaChannel) {
            continue;
        }
        const int heard = channel == selectedChannel ? volume : -1;
        // From mode 16 up, each target gets -2, even the selected channel; below that, the
        // selected one gets the volume and the others -1.
        plan.targets.push_back({channel, screenMode >= 16 ? -2 : heard});
    }
    return plan;
}

} // namespace qarn::view
