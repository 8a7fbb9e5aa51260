/*
 * Checks the tables that describe the viewer's template: the state, place and images of each
 * control, the logos and the tool tips. The channel count goes in, a list comes out, and the tests
 * compare it with literal rows. ById turns the control list into a map, so a test can look a
 * control up by its id and a repeated id is reported on the way. Lookups use at(), which throws
 * and so fails the test when the layout leaves an expected control out.
 */
#include "Viewer/shell/view/TemplateLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace qarn::view {
namespace {

// On a repeated id, emplace keeps the first control and returns false, which records a failure but
// lets the test go on with the map.
std::map<int, TemplateControl> ById(int channelCount)
{
    std::map<int, TemplateControl> controls;
    for (const TemplateControl& control : LayoutTemplateControls(channelCount)) {
        EXPECT_TRUE(controls.emplace(control.id, control).second) << "twice: " << control.id;
    }
    return controls;
}

// PixelRect holds edges, while the tables below give sizes: Box(671, 336, 24, 24) becomes left
// 671, top 336, right 695, bottom 360.
PixelRect Box(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

TEST(TemplateLayout, ButtonsFollowTheChannelCount)
{
    // Each mode button needs enough channels to be worth showing, and 8 channels are enough for
    // 1336. With one channel all three are hidden and only 1332 stays.
    const struct {
        int channels;
        TemplateState mode04, mode09, mode16;
    } cases[] = {
        {4, TemplateState::Shown, TemplateState::Hidden, TemplateState::Hidden},
        {8, TemplateState::Shown, TemplateState::Shown, TemplateState::Hidden},
        {16, TemplateState::Shown, TemplateState::Shown, TemplateState::Shown},
        {32, TemplateState::Shown, TemplateState::Shown, TemplateState::Shown},
        {1, TemplateState::Hidden, TemplateState::Hidden, TemplateState::Hidden},
    };
    for (const auto& c : cases) {
        const auto controls = ById(c.channels);
        EXPECT_EQ(controls.at(1332).state, TemplateState::Shown) << c.channels;
        EXPECT_EQ(controls.at(1334).state, c.mode04) << c.channels;
        EXPECT_EQ(controls.at(1336).state, c.mode09) << c.channels;
        EXPECT_EQ(controls.at(1339).state, c.mode16) << c.channels;
        // All 32 channel buttons must be present for every count. Those past the count are
        // Disabled, not Hidden: with 8 channels, 0 to 7 are Shown and 8 to 31 Disabled.
        for (int i = 0; i < 32; ++i) {
            const TemplateControl& button = controls.at(ChannelButtonId(i));
            EXPECT_EQ(button.state, i < c.channels ? TemplateState::Shown : TemplateState::Disabled)
                << "channel " << i << " of " << c.channels;
        }
    }
}

TEST(TemplateLayout, PlacesAndImages)
{
    const auto controls = ById(16);
    // The three channel rows pin down a grid of four columns with a step of 31 pixels: channel 5
    // is in column 1 of row 1, at 671 + 31 and 336 + 31. Their images advance by four a channel,
    // so channel 5 starts at 702 + 20 = 722, and the last image fills two slots. An empty images
    // list means five zeros.
    const struct {
        int id;
        PixelRect rect;
        std::array<int, 5> images;
        bool pressable;
    } cases[] = {
        {ChannelButtonId(0), Box(671, 336, 24, 24), {702, 703, 704, 705, 705}, true},
        {ChannelButtonId(5), Box(702, 367, 24, 24), {722, 723, 724, 725, 725}, true},
        {ChannelButtonId(15), Box(764, 429, 24, 24), {762, 763, 764, 765, 765}, true},
        {1111, Box(685, 61, 40, 40), {209, 205, 204, 203, 0}, false},
        {1346, Box(757, 252, 31, 31), {651, 654, 653, 652, 0}, true},
        {1110, Box(761, 468, 32, 30), {222, 225, 224, 223, 0}, true},
        {1104, Box(757, 509, 28, 28), {156, 154, 156, 155, 0}, false},
        {1108, Box(395, 561, 40, 23), {153, 150, 152, 151, 0}, false},
        {1142, Box(676, 22, 106, 23), {233, 232, 0, 0, 0}, false},
        {1143, Box(59, 531, 551, 19), {231, 232, 0, 0, 0}, false},
        {1034, Box(47, 562, 157, 20), {}, false},
        {1035, Box(214, 562, 75, 20), {}, false},
    };
    for (const auto& c : cases) {
        const TemplateControl& control = controls.at(c.id);
        EXPECT_EQ(control.rect, c.rect) << c.id;
        EXPECT_EQ(control.images, c.images) << c.id;
        EXPECT_EQ(control.pressableWhenChecked, c.pressable) << c.id;
    }
    EXPECT_EQ(controls.at(1299).state, TemplateState::Hidden);
    EXPECT_EQ(controls.count(32824), 0u); // the Tools control is not laid out
    // These controls must be laid out in view but not yet usable, which is a state of its own
    // beside Disabled and Hidden.
    for (const int id : kEnabledByFormStart) {
        EXPECT_EQ(controls.at(id).state, TemplateState::ShownDisabled) << id;
    }
    // Every shown control lies on the 800 x 600 background.
    for (const auto& [id, control] : controls) {
        if (control.state == TemplateState::Shown || control.state == TemplateState::ShownDisabled) {
            EXPECT_GE(control.rect.left, 0) << id;
            EXPECT_LE(control.rect.right, 800) << id;
            EXPECT_LE(control.rect.bottom, 600) << id;
        }
    }
}

TEST(TemplateLayout, LogosByChannelCount)
{
    // The lists are compared in order, since the place checks below pick logos by index. Only 4
    // and 8 channels have a front and a mode logo, each with its own files; the symbol is common
    // to all four counts.
    const struct {
        int channels;
        std::vector<std::string> files;
    } cases[] = {
        {8, {"Logo\\Viewerfront.BMP", "Logo\\ViewerMode.BMP", "Logo\\ViewerSymbol.BMP"}},
        {4, {"Logo\\Viewerfront4.BMP", "Logo\\ViewerMode4.BMP", "Logo\\ViewerSymbol.BMP"}},
        {16, {"Logo\\ViewerSymbol.BMP"}},
        {32, {"Logo\\ViewerSymbol.BMP"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> files;
        for (const TemplateLogo& logo : TemplateLogos(c.channels)) {
            files.push_back(logo.file);
        }
        EXPECT_EQ(files, c.files) << c.channels;
    }
    // Index 0 is the front logo for 4 channels but the symbol for 16, where the symbol is the only
    // entry.
    EXPECT_EQ(TemplateLogos(4)[0].rect, Box(658, 355, 142, 109));
    EXPECT_EQ(TemplateLogos(8)[1].rect, Box(611, 556, 38, 33));
    EXPECT_EQ(TemplateLogos(16)[0].rect, Box(671, 540, 120, 56));
}

TEST(TemplateLayout, ToolTips)
{
    const auto tips = TemplateToolTips();
    std::map<int, TemplateToolTip> byControl;
    for (const TemplateToolTip& tip : tips) {
        EXPECT_TRUE(byControl.emplace(tip.control, tip).second) << "twice: " << tip.control;
    }
    // The string ids of the channel tips do not run on evenly, so the rows sit on both sides of
    // each jump. Channels 0 to 13 fit 63190 + i, giving 63203 for 13, but 14 has 63207, 15 has
    // 63211 and 16 starts again at 63218. The blank at the end of the text for 1143 is part of the
    // expected string.
    const struct {
        int control;
        int stringId;
        const char* text;
    } cases[] = {
        {1332, 63165, "1 Screen Mode"}, {1339, 63168, "16 Screen Mode"},
        {1143, 63184, "Time Position Indication Bar "}, {1101, 59433, "CD Backup"},
        {1104, 63162, "Returning to Main screen"}, {ChannelButtonId(0), 63190, "Channel"},
        {ChannelButtonId(13), 63203, "Channel"}, {ChannelButtonId(14), 63207, "Channel"},
        {ChannelButtonId(15), 63211, "Channel"}, {ChannelButtonId(16), 63218, "Channel"},
        {ChannelButtonId(31), 63233, "Channel"},
    };
    for (const auto& c : cases) {
        // Stops here when a tip is missing, because at() on the next line would throw without
        // naming the control.
        ASSERT_EQ(byControl.count(c.control), 1u) << c.control;
        EXPECT_EQ(byControl.at(c.control).stringId, c.stringId) << c.control;
        EXPECT_EQ(byControl.at(c.control).english, c.text) << c.control;
    }
    // Every control laid out in view has its tip.
    for (const TemplateControl& control : LayoutTemplateControls(32)) {
        // Disabled controls need a tip as well; only Hidden ones are let off.
        if (control.state != TemplateState::Hidden) {
            EXPECT_EQ(byControl.count(control.id), 1u) << control.id;
        }
    }
    // Button ids have gaps, so an id cannot be had by adding the channel to the first one: channel
    // 10 is 1372, channel 11 is 1374.
    EXPECT_EQ(ChannelButtonId(10), 1372);
    EXPECT_EQ(ChannelButtonId(11), 1374);
    EXPECT_EQ(ChannelButtonId(16), 1407);
}

} // namespace
} // namespace qarn::view
