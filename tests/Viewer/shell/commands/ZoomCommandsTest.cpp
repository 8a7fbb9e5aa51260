/*
 * Checks how the zoom, panorama, zoom-crop and wheel commands change the shared play state and
 * display flags, and what they ask of the view. Each test sets those flags directly, calls the
 * command object, then reads back the flags and the calls that the fake view and fake sites
 * recorded. No window or decoder is involved.
 */
#include "Viewer/shell/commands/ZoomCommands.h"
#include "FakeZoomView.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <tuple>

namespace qarn::commands {
namespace {

// The command object is built from the members above it, so it must stay declared last: members
// are initialised in declaration order. Channel 1 of the four is the selected one.
struct ZoomFixture : ::testing::Test {
    viewtest::FakeSiteTable sites{4};
    PlayState state;
    DisplayResources display;
    commandstest::FakeZoomView view;
    int selected = 1;
    ZoomCommands zoom{{sites, state, display, view, selected}};
};

TEST_F(ZoomFixture, ZoomAndPanoramaExcludeEachOther)
{
    struct Case {
        bool zoom, panorama;
        int command;
        bool zoomAfter, panoramaAfter;
    };
    const Case cases[] = {
        {false, false, kZoomCommand, true, false},
        {false, true, kZoomCommand, true, false},
        {true, false, kZoomCommand, false, false},
        {false, false, kPanoramaCommand, false, true},
        {true, false, kPanoramaCommand, false, true},
        {false, true, kPanoramaCommand, false, false},
    };
    for (const Case& c : cases) {
        // Both flags are set afresh, so no row depends on the one before. In the second row
        // panorama is on and zoom off; the zoom command must leave zoom on and panorama off.
        display.zoomTool = c.zoom ? 1 : 0;
        state.panorama = c.panorama ? 1 : 0;
        state.panoramaChannel = -1;
        // Emptied so that the counts below see only buttons set by this row's command.
        view.buttons.clear();
        ASSERT_TRUE(zoom.OnCommand(c.command));
        const auto what = ::testing::Message() << c.zoom << c.panorama << ' ' << c.command;
        EXPECT_EQ(display.zoomTool.load() != 0, c.zoomAfter) << what;
        EXPECT_EQ(state.panorama.load() != 0, c.panoramaAfter) << what;
        // Each button shows its tool's state whenever the command touched it.
        if (view.buttons.count("Zoom") != 0) {
            EXPECT_EQ(view.buttons["Zoom"], c.zoomAfter) << what;
        }
        if (view.buttons.count("Panorama") != 0) {
            EXPECT_EQ(view.buttons["Panorama"], c.panoramaAfter) << what;
        }
    }
    EXPECT_EQ(view.stops, 0); // no panorama showed a channel
    // A command id that is not handled here must be reported as not taken.
    EXPECT_FALSE(zoom.OnCommand(1104));
}

TEST_F(ZoomFixture, PanoramaShowingAChannelReopensEveryTileAtTheSelectedTime)
{
    state.panorama = 1;
    state.panoramaChannel = 2;
    // The time is put on selected channel 1, not on channel 2 that panorama shows, so 37000 below
    // must come from the selection.
    sites.sites[1].decoded = 37'000;
    zoom.OnZoom();
    EXPECT_EQ(state.panorama.load(), 0);
    EXPECT_EQ(state.panoramaChannel.load(), -1);
    EXPECT_EQ(state.nTimeMs.load(), 37'000);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(view.stops, 1);
    EXPECT_EQ(view.reopens, 1);
    EXPECT_EQ(display.zoomTool.load(), 1);
}

TEST_F(ZoomFixture, ZoomCropTogglesAndEveryChannelDropsItsCrop)
{
    // Starts on, so that the crop command has something to clear.
    display.thirdTool = 1;
    zoom.OnZoomCrop();
    EXPECT_EQ(display.panTool.load(), 1);
    EXPECT_EQ(display.thirdTool.load(), 0);
    EXPECT_TRUE(view.buttons["Zoom_Crop"]);
    zoom.OnZoomCrop();
    EXPECT_EQ(display.panTool.load(), 0);
    EXPECT_FALSE(view.buttons["Zoom_Crop"]);
    for (const viewtest::FakeSite& site : sites.sites) {
        // Two toggles give two identical entries per site: the command is sent on switching off as
        // well as on.
        EXPECT_EQ(site.commands, (std::vector<std::pair<int, uint32_t>>{{21, 0}, {21, 0}}));
    }
}

TEST_F(ZoomFixture, WheelZoomsTheSelectedOpenChannelOnlyWithZoomOn)
{
    struct Case {
        bool zoom, open;
        int panoramaChannel; // -2: panorama off
        int delta;
        bool handed, in;
    };
    const Case cases[] = {
        {true, true, -2, -120, true, true},
        {true, true, -2, 120, true, false},
        {false, true, -2, -120, false, false},
        {true, false, -2, -120, false, false},
        {true, true, 1, -120, true, true}, // panorama shows the selected channel
        {true, true, 3, -120, false, false},
        {true, true, -1, -120, false, false},
    };
    for (const Case& c : cases) {
        display.zoomTool = c.zoom ? 1 : 0;
        sites.sites[1].open = c.open;
        state.panorama = c.panoramaChannel == -2 ? 0 : 1;
        // Here -2 becomes panorama off, while -1 keeps panorama on with no channel shown, which
        // must refuse the wheel.
        state.panoramaChannel = c.panoramaChannel == -2 ? -1 : c.panoramaChannel;
        view.wheels.clear();
        const auto what = ::testing::Message() << c.zoom << c.open << ' ' << c.panoramaChannel << ' ' << c.delta;
        EXPECT_EQ(zoom.OnMouseWheel(c.delta, 10, 20), c.handed) << what;
        if (c.handed) {
            // The wheel goes to selected channel 1 with its point unchanged; a delta of -120 zooms
            // in, 120 out.
            EXPECT_EQ(view.wheels, (std::vector<std::tuple<int, bool, int, int>>{{1, c.in, 10, 20}})) << what;
        } else {
            EXPECT_TRUE(view.wheels.empty()) << what;
        }
    }
}

} // namespace
} // namespace qarn::commands
