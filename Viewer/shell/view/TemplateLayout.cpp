/*
 * Builds the template's controls, logos and tool tips from constant tables and the channel count,
 * holding no state between calls. LayoutTemplateControls turns the rows of kButtons and the
 * computed channel buttons into one list, with sliders and pickers around them. The tool tips name
 * the same controls by id, and the channel buttons take theirs from ChannelButtonId in both
 * places, so an id changed in the table must also be changed in the tips.
 */
#include "Viewer/shell/view/TemplateLayout.h"

#include "Viewer/shell/view/ViewSettings.h"

namespace qarn::view {
namespace {

// Turns a position and size into the edges a PixelRect holds: Box(676, 22, 106, 23) gives 676, 22,
// 782, 45.
PixelRect Box(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

struct ButtonRow {
    int id;
    // In the order of the first four entries of TemplateControl::images: normal, selected,
    // focused, disabled.
    std::array<int, 4> images;
    int x, y, width, height;
    bool pressable;
    int shownFromCount; // shown when the channel count is at least this
    // Set for the same three ids as kEnabledByFormStart. The form start enables just that list, so
    // a row flagged here must be added there too.
    bool disabledAtStart;
};

// In the order the layout places them.
constexpr ButtonRow kButtons[] = {
    {1332, {161, 164, 163, 162}, 495, 557, 35, 31, false, 0, false},
    {1334, {573, 576, 575, 574}, 534, 557, 35, 31, false, 4, false},
    {1336, {317, 320, 319, 318}, 573, 557, 35, 31, false, 8, false},
    {1339, {580, 577, 579, 578}, 612, 557, 35, 31, false, 16, false},
    {1105, {172, 169, 171, 170}, 453, 557, 31, 31, false, 0, false},
    {1120, {214, 217, 216, 215}, 39, 522, 20, 20, false, 0, false},
    {1121, {213, 210, 212, 211}, 611, 522, 20, 20, false, 0, false},
    {1111, {209, 205, 204, 203}, 685, 61, 40, 40, false, 0, false},
    {1112, {206, 202, 208, 207}, 733, 61, 40, 40, false, 0, false},
    {1113, {198, 173, 200, 199}, 671, 132, 31, 31, false, 0, false},
    {1114, {186, 176, 175, 174}, 714, 132, 31, 31, false, 0, false},
    {1115, {185, 189, 188, 201}, 757, 132, 31, 31, false, 0, false},
    {1116, {177, 180, 179, 178}, 714, 172, 31, 31, false, 0, false},
    {1117, {181, 184, 183, 182}, 757, 172, 31, 31, false, 0, false},
    {1118, {194, 197, 196, 195}, 714, 212, 31, 31, false, 0, false},
    {1119, {190, 193, 192, 191}, 757, 212, 31, 31, false, 0, false},
    {1103, {628, 631, 630, 629}, 714, 252, 31, 31, true, 0, false},
    {1346, {651, 654, 653, 652}, 757, 252, 31, 31, true, 0, false},
    {1296, {567, 564, 566, 565}, 757, 292, 31, 31, false, 0, false},
    {1100, {218, 221, 220, 219}, 665, 468, 32, 30, false, 0, false},
    {1109, {226, 229, 228, 227}, 697, 468, 32, 30, false, 0, false},
    {1101, {769, 772, 771, 770}, 729, 468, 32, 30, false, 0, false},
    {1110, {222, 225, 224, 223}, 761, 468, 32, 30, true, 0, false},
    {1104, {156, 154, 156, 155}, 757, 509, 28, 28, false, 0, false},
    {1033, {778, 781, 780, 779}, 315, 561, 40, 23, false, 0, true},
    {1102, {782, 777, 784, 783}, 355, 561, 40, 23, false, 0, true},
    {1108, {153, 150, 152, 151}, 395, 561, 40, 23, false, 0, true},
};

constexpr int kChannelButtonSize = 24;
// Measured from one button's left or top edge to the next, which leaves a gap of 7 pixels between
// the 24-pixel buttons.
constexpr int kChannelButtonPitch = 31;

TemplateControl ChannelButton(int i, int channelCount)
{
    TemplateControl control;
    control.id = ChannelButtonId(i);
    // A channel beyond the count still yields an entry, but with no images and an empty rectangle,
    // so the list keeps one entry per possible channel.
    if (i >= channelCount) {
        control.state = TemplateState::Disabled;
        return control;
    }
    // Each channel owns four consecutive images, the last serving as both the disabled and the
    // checked one. Channel 5 gets 722, 723, 724, 725 and 725 again.
    const int first = 4 * i + 702;
    control.images = {first, first + 1, first + 2, first + 3, first + 3};
    // Four buttons to a row, filled from left to right: channel 5 is in column 1 of row 1, at x =
    // 31 + 671 = 702 and y = 31 + 336 = 367.
    control.rect = Box((i % 4) * kChannelButtonPitch + 671, (i / 4) * kChannelButtonPitch + 336, kChannelButtonSize,
        kChannelButtonSize);
    control.pressableWhenChecked = true;
    return control;
}

// A slider uses just the first two image entries, for its channel and thumb; the rest stay 0.
TemplateControl Slider(int id, int channel, int thumb, PixelRect rect, TemplateState state)
{
    TemplateControl control;
    control.id = id;
    control.kind = TemplateKind::Slider;
    control.images = {channel, thumb, 0, 0, 0};
    control.rect = rect;
    control.state = state;
    return control;
}

TemplateControl Picker(int id, PixelRect rect)
{
    TemplateControl control;
    control.id = id;
    control.kind = TemplateKind::Picker;
    control.rect = rect;
    return control;
}

} // namespace

// The ids form three runs with gaps between them, so a channel cannot be found by subtracting
// 1362: channel 10 gives 1372, 11 gives 1374 and 16 gives 1407. The argument is not checked, so
// callers must keep it within 0..31.
int ChannelButtonId(int channel)
{
    if (channel <= 10) {
        return 1362 + channel;
    }
    if (channel <= 15) {
        return 1374 + channel - 11;
    }
    return 1407 + channel - 16;
}

std::vector<TemplateControl> LayoutTemplateControls(int channelCount)
{
    std::vector<TemplateControl> controls;
    // This slider gets an empty rectangle because it stays hidden; it shares its images with
    // slider 1142.
    controls.push_back(Slider(1299, 233, 232, {}, TemplateState::Hidden));
    for (int i = 0; i < kMaxChannels; ++i) {
        controls.push_back(ChannelButton(i, channelCount));
    }
    for (const ButtonRow& row : kButtons) {
        TemplateControl control;
        control.id = row.id;
        // The table's buttons have no checked image, hence the 0 in the fifth entry.
        control.images = {row.images[0], row.images[1], row.images[2], row.images[3], 0};
        control.rect = Box(row.x, row.y, row.width, row.height);
        control.pressableWhenChecked = row.pressable;
        // A hidden button keeps its images and rectangle, and hiding takes precedence over
        // disabledAtStart. With 8 channels, 1336 is shown (8 >= 8) while 1339 is hidden (8 < 16).
        if (channelCount < row.shownFromCount) {
            control.state = TemplateState::Hidden;
        } else {
            control.state = row.disabledAtStart ? TemplateState::ShownDisabled : TemplateState::Shown;
        }
        controls.push_back(control);
    }
    controls.push_back(Slider(1142, 233, 232, Box(676, 22, 106, 23), TemplateState::Shown));
    controls.push_back(Slider(1143, 231, 232, Box(59, 531, 551, 19), TemplateState::Shown));
    controls.push_back(Picker(1034, Box(47, 562, 157, 20)));
    controls.push_back(Picker(1035, Box(214, 562, 75, 20)));
    return controls;
}

std::vector<TemplateLogo> TemplateLogos(int channelCount)
{
    std::vector<TemplateLogo> logos;
    // The mode logo covers the place of the mode buttons hidden at this count. With 8 channels it
    // spans x 611 to 649, over button 1339 at 612 to 647; with 4 channels it spans 572 to 648,
    // over both 1336 and 1339.
    if (channelCount == 8) {
        logos.push_back({"Logo\\Viewerfront.BMP", Box(658, 391, 142, 88)});
        logos.push_back({"Logo\\ViewerMode.BMP", Box(611, 556, 38, 33)});
    } else if (channelCount == 4) {
        logos.push_back({"Logo\\Viewerfront4.BMP", Box(658, 355, 142, 109)});
        logos.push_back({"Logo\\ViewerMode4.BMP", Box(572, 556, 76, 33)});
    }
    logos.push_back({"Logo\\ViewerSymbol.BMP", Box(671, 540, 120, 56)});
    return logos;
}

// Takes no channel count, so tips also exist for buttons that the layout hides or disables.
std::vector<TemplateToolTip> TemplateToolTips()
{
    std::vector<TemplateToolTip> tips = {
        {1332, 63165, "1 Screen Mode"}, {1334, 63166, "4 Screen Mode"}, {1336, 63167, "9 Screen Mode"},
        {1339, 63168, "16 Screen Mode"}, {1142, 63185, "Adjust Replaying Speed"},
        {1103, 63177, "Enlarge/Condense Screen Size"}, {1346, 63186, "Panorama"},
        {1118, 63175, "Go to Start Position"}, {1119, 63176, "Go to Last Position"},
        {1115, 63172, "One Screen Forward Search"}, {1117, 63173, "Fast Forward Search"},
        {1116, 63174, "Fast Backward Search"}, {1114, 63204, "One Screen Backward Search"},
        {1113, 63205, "Replay Backward"}, {1112, 63170, "Pause"}, {1111, 63171, "Replay"},
        {1143, 63184, "Time Position Indication Bar "}, {1296, 63212, "Trovix"},
        {1120, 63182, "Search Previous Hour"}, {1121, 63183, "Search Next Hour"}, {1035, 63187, "Time"},
        {1034, 63188, "Date"}, {1100, 63180, "Image Adjust"}, {1104, 63162, "Returning to Main screen"},
        {1108, 63164, "Other Settings"}, {1033, 63163, "Search Recorded File"}, {1102, 63206, "Search Sensor Event"},
        {1109, 63181, "Backup"}, {1101, 59433, "CD Backup"}, {1110, 63189, "Print"}, {1105, 63169, "Next Channel"},
    };
    // The channel buttons' strings: 63190.. for channels 0-13, then 63207,
    // 63211, then 63218.. for channels 16-31.
    for (int i = 0; i < kMaxChannels; ++i) {
        int stringId = 0;
        // The first run ends at 63203, for channel 13. Carried on, it would give channel 14 the
        // string 63204, which already belongs to button 1114.
        if (i <= 13) {
            stringId = 63190 + i;
        } else if (i == 14) {
            stringId = 63207;
        } else if (i == 15) {
            stringId = 63211;
        } else {
            stringId = 63218 + i - 16;
        }
        tips.push_back({ChannelButtonId(i), stringId, "Channel"});
    }
    return tips;
}

} // namespace qarn::view
