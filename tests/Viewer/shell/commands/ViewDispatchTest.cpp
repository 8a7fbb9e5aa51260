/*
 * Follows user input to the commands it triggers. ViewDispatch is the centre: it turns window
 * messages and command ids into calls on the transport and channel modes, and hands the rest to
 * its targets. SkinButtons and ToolsDispatch sit in front of it, translating button and menu names
 * into command ids. The fixture wires these to recording fakes over one shared state. Print page
 * selection and remote text lines are tested on their own, as plain functions.
 */
#include "Viewer/shell/commands/PrintPages.h"
#include "Viewer/shell/commands/RemoteLine.h"
#include "Viewer/shell/commands/SkinButtons.h"
#include "Viewer/shell/commands/ToolsDispatch.h"
#include "Viewer/shell/commands/ViewDispatch.h"
#include "FakeChannelView.h"
#include "TransportRig.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qarn::commands {
namespace {

// Logs calls as text in the order they come, so one comparison checks both which targets ran and
// their sequence. File opens have their own list because their channel and time matter.
struct FakeTargets : IDispatchTargets {
    void OnFileOpen(int channel, uint32_t time) override { opens.emplace_back(channel, time); }
    void OnGoToEventTime(uintptr_t, intptr_t) override { calls.push_back("event time"); }
    void OnGoToPackedTime(uintptr_t, intptr_t) override { calls.push_back("packed time"); }
    void OnReopen(uintptr_t) override { calls.push_back("reopen"); }
    intptr_t OnSkinButton(uint32_t, uintptr_t, intptr_t) override
    {
        calls.push_back("skin button");
        return 0;
    }
    void UpdateTransportButtons() override { calls.push_back("update buttons"); }
    void ShowTransportState(int type) override { calls.push_back("state " + std::to_string(type)); }
    void CloseOpenChannels() override { calls.push_back("close open"); }
    void StopAddPrinterSearch() override { calls.push_back("stop printer search"); }
    // Flips the button and returns its new state. It starts checked, so the first press gives
    // false, and the dispatch closes that channel.
    bool InvertChannelButton(int) override { return buttonChecked = !buttonChecked; }
    bool OnOtherCommand(int id) override
    {
        calls.push_back("command " + std::to_string(id));
        // Claims this one id. Others are logged as well but reported as not handled.
        return id == 1100;
    }

    std::vector<std::pair<int, uint32_t>> opens;
    std::vector<std::string> calls;
    bool buttonChecked = true;
};

// The layout's channel count must match the four sites of the rig, as it sets which channel
// numbers are accepted. The layout is declared before the modes and the dispatch, which are built
// from it.
struct DispatchFixture : ::testing::Test, commandstest::TransportRig {
    DispatchFixture() : TransportRig(4)
    {
        layout.channelCount = 4;
        sites.sites[0].open = true;
    }
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        const auto result = dispatch.Dispatch(message, wParam, lParam);
        EXPECT_TRUE(result.has_value()) << std::hex << message;
        // -1 is not a result any test expects, so an unhandled message also fails the caller's
        // comparison.
        return result.value_or(-1);
    }

    commandstest::FakeChannelView channelView;
    ChannelModeState layout;
    ChannelModes modes{{layout, sites, state, channelView, gate, clock}};
    FakeTargets targets;
    ViewDispatch dispatch{transport, modes, targets, layout};
};

TEST_F(DispatchFixture, EveryMessageGivesItsResult)
{
    // The clock stands still between rows, so transport messages after the first can meet a closed
    // gate. They still return 1: the result says that the message was taken, not that its command
    // ran.
    const struct {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        intptr_t result;
    } cases[] = {
        {0x4C8, 1, 0, 0}, {0x5608, 0, 0, 1}, {0x5609, 0, 0, 1}, {0x560A, 0, 0, 1}, {0x560B, 0, 0, 1},
        {0x560C, 0, 0, 1}, {0x560D, 0, 0, 1}, {0x560E, 0, 0, 1}, {0x5610, 3, 0, 1}, {0x5611, 0, 0, 0},
        {0x5220, 0, 0, 1}, {0x5221, 1, 0, 1}, {0xBD0, '6', 14, 0}, {0xBD4, 0, 0, 0}, {0x43F, 0, 0, 0},
        {0x466, 0, 0, 0}, {0x41E, 0, 0, 1}, {0x43C, 0, 0, 0}, {0xBD1, 0, 0, 0}, {0xBD3, 0, 0, 0},
        {0x7ED, 0, 0, 0}, {0x2B08, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.result) << std::hex << c.message;
    }
    // 0x560F lies between two handled messages but is not one itself. An empty result leaves the
    // message to the caller.
    EXPECT_FALSE(dispatch.Dispatch(0x560F, 0, 0).has_value());
    EXPECT_FALSE(dispatch.Dispatch(0x1234, 0, 0).has_value());
    // The message 0x4C8 leaves no entry here, since it goes to the opens list.
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"event time", "packed time", "state 1", "reopen",
        "update buttons", "stop printer search", "skin button"}));
}

TEST_F(DispatchFixture, TransportMessagesRunTheirCommands)
{
    const struct {
        uint32_t message;
        int playMode;
    } cases[] = {
        {0x5608, kPlayForward}, {0x560E, kPlayPause}, {0x5609, kPlayBackward}, {0x560A, kPlayStepForward},
        {0x560B, kPlayStepBackward},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Send(c.message), 1);
        EXPECT_EQ(state.playMode.load(), c.playMode) << std::hex << c.message;
        // Opens the gate for the next row. Without this the next message would still return 1, but
        // the play mode would not change.
        viewtest::Advance(clock, host, kTransportWaitMs);
    }
    // Goes to the end of the recording, seen as a single true in the edges.
    EXPECT_EQ(Send(0x560D), 1);
    EXPECT_EQ(transportView.edges, std::vector<bool>{true});
}

TEST_F(DispatchFixture, OutOfRangeSpeedsAndChannelsAreIgnored)
{
    state.speed = 1;
    // 7 is the first position past the valid 0 to 6. The value with all bits set would turn into
    // -1 if narrowed to int, so a check of the upper limit alone would let it through.
    for (uintptr_t position : {uintptr_t{7}, uintptr_t{100}, ~uintptr_t{0}}) {
        EXPECT_EQ(Send(0x5610, position), 1);
    }
    EXPECT_EQ(state.speed.load(), 1);
    EXPECT_EQ(transportView.speedText, "");
    // Position 0 is valid and means the slowest speed, -3.
    EXPECT_EQ(Send(0x5610, 0), 1);
    EXPECT_EQ(transportView.speedText, "x1/8  ");

    // There are four channels, so 4 is the first number out of range. 0x5221 and 0x4C8 carry the
    // channel in wParam, 0xBD0 carries it in lParam.
    for (uintptr_t channel : {uintptr_t{4}, uintptr_t{99}, ~uintptr_t{0}}) {
        EXPECT_EQ(Send(0x5221, channel, 1), 1);
        EXPECT_EQ(Send(0x4C8, channel, 5), 0);
        EXPECT_EQ(Send(0xBD0, '2', static_cast<intptr_t>(channel)), 0);
    }
    EXPECT_EQ(Send(0xBD0, '2', -1), 0);
    EXPECT_TRUE(targets.opens.empty());
    EXPECT_TRUE(channelView.layouts.empty());
    EXPECT_EQ(layout.selected, 0);

    // The time to open, 5, travels in lParam.
    EXPECT_EQ(Send(0x4C8, 3, 5), 0);
    EXPECT_EQ(targets.opens, (std::vector<std::pair<int, uint32_t>>{{3, 5}}));
    EXPECT_EQ(Send(0xBD0, '2', 2), 0);
    EXPECT_EQ(layout.selected, 2);
}

TEST_F(DispatchFixture, CommandIdsReachTheirHandlers)
{
    EXPECT_TRUE(dispatch.OnCommand(1111));
    EXPECT_EQ(state.playMode.load(), kPlayForward);
    EXPECT_TRUE(dispatch.OnCommand(1336));
    EXPECT_EQ(layout.screenMode, 9);
    EXPECT_TRUE(dispatch.OnCommand(1363)); // channel 1's button, unchecked
    EXPECT_EQ(channelView.closed, std::vector<int>{1});
    // Handled even though nothing is closed, so the id is not offered to anyone else.
    EXPECT_TRUE(dispatch.OnCommand(1407)); // channel 16: not in use
    EXPECT_EQ(channelView.closed, std::vector<int>{1});
    EXPECT_TRUE(dispatch.OnCommand(1100));
    // The targets see this id and do not claim it, which makes the result false.
    EXPECT_FALSE(dispatch.OnCommand(4242));

    // The ids do not form one run. Channels 0 to 10 fit 1362 + n, 11 to 15 fit 1363 + n, and 16 to
    // 31 fit 1391 + n: 1407 - 1391 = 16. Id 1373 falls in the first gap and 1423 lies past the
    // last channel, so both give -1.
    const struct {
        int id;
        int channel;
    } buttons[] = {{1362, 0}, {1372, 10}, {1373, -1}, {1374, 11}, {1378, 15}, {1407, 16}, {1422, 31}, {1423, -1}};
    for (const auto& b : buttons) {
        EXPECT_EQ(ChannelOfButton(b.id), b.channel) << b.id;
    }
}

struct FakeSkin : ISkinButtonTargets {
    // MuteOff can be missing, as in a skin whose one mute button has to do both jobs.
    bool HasButton(std::string_view name) const override { return name == "MuteOn" || (twoMuteButtons && name == "MuteOff"); }
    void ShowButton(std::string_view name, bool shown) override { shows.emplace_back(name, shown); }
    void ApplyVolume(int volume) override { applied.push_back(volume); }
    void OnZoomCrop() override { actions.push_back("zoom crop"); }
    void OnCalendarOnOff() override { actions.push_back("calendar"); }
    void OnSearchTime() override { actions.push_back("search time"); }
    // The 1 returned here is what each click is expected to give back.
    intptr_t FireButtonEvent(uintptr_t, std::string_view name) override
    {
        events.emplace_back(name);
        return 1;
    }

    bool twoMuteButtons = true;
    std::vector<std::pair<std::string, bool>> shows;
    std::vector<int> applied;
    std::vector<std::string> actions;
    std::vector<std::string> events;
};

TEST_F(DispatchFixture, SkinButtonsRunByNameAndAlwaysReachTheSkin)
{
    FakeSkin skin;
    VolumeState volume;
    SkinButtons buttons(dispatch, skin, volume);
    EXPECT_EQ(buttons.OnClick(7, "Forward_Play"), 1);
    EXPECT_EQ(state.playMode.load(), kPlayForward);
    EXPECT_EQ(buttons.OnClick(7, "Mode16"), 1);
    EXPECT_EQ(layout.screenMode, 16);
    // Runs through the skin's own target, without a command id.
    EXPECT_EQ(buttons.OnClick(7, "Zoom_Crop"), 1);
    // Has no command behind it, so the click does nothing except fire the skin's event.
    EXPECT_EQ(buttons.OnClick(7, "Deinterlace"), 1);
    EXPECT_EQ(buttons.OnClick(7, "forward_play"), 1); // names match exactly
    EXPECT_EQ(buttons.OnClick(7, "Image_Adjust"), 1);
    EXPECT_EQ(skin.actions, std::vector<std::string>{"zoom crop"});
    EXPECT_EQ(targets.calls, std::vector<std::string>{"command 1100"});
    EXPECT_EQ(skin.events, (std::vector<std::string>{"Forward_Play", "Mode16", "Zoom_Crop", "Deinterlace",
        "forward_play", "Image_Adjust"}));

    // 0 means that the name has no command id. "MuteOn" is among these because SkinButtons acts on
    // it directly.
    const struct {
        const char* name;
        int id;
    } names[] = {{"Go_End", 1119}, {"Power", 1104}, {"Trovix", 1296}, {"Vindex_ArrowRight", 1353},
        {"Deinterlace", 0}, {"MuteOn", 0}, {"", 0}};
    for (const auto& n : names) {
        EXPECT_EQ(CommandOfSkinName(n.name), n.id) << n.name;
    }
}

TEST_F(DispatchFixture, MuteWithOneAndTwoButtons)
{
    FakeSkin skin;
    VolumeState volume{6000, 10000};
    SkinButtons buttons(dispatch, skin, volume);
    buttons.OnClick(1, "MuteOn");
    // -1 stands for muted. The earlier volume is kept aside, so MuteOff can bring 6000 back.
    EXPECT_EQ(volume.volume, -1);
    buttons.OnClick(1, "MuteOff");
    EXPECT_EQ(volume.volume, 6000);
    EXPECT_EQ(skin.applied, (std::vector<int>{-1, 6000}));
    // The pressed button is hidden before its partner is shown.
    EXPECT_EQ(skin.shows, (std::vector<std::pair<std::string, bool>>{
        {"MuteOn", false}, {"MuteOff", true}, {"MuteOff", false}, {"MuteOn", true}}));

    skin.twoMuteButtons = false;
    skin.shows.clear();
    // With a single button, each press of MuteOn toggles between muted and 6000, and no button is
    // shown or hidden.
    for (int expected : {-1, 6000, -1}) {
        buttons.OnClick(1, "MuteOn");
        EXPECT_EQ(volume.volume, expected);
    }
    EXPECT_TRUE(skin.shows.empty());
}

TEST(PrintPages, OnePagePerChosenChannel)
{
    // -1 marks an empty slot, so slots not set below choose nothing.
    std::array<int32_t, 32> chosen{};
    chosen.fill(-1);
    chosen[0] = 2;
    chosen[1] = -1;
    chosen[2] = 0;
    chosen[3] = 40;
    chosen[4] = 3;
    // The first five slots hold 2, -1, 0, 40 and 3. The empty slot and channel 40, beyond the four
    // that exist, are skipped, and the order of choice is kept.
    EXPECT_EQ(PrintedChannels(chosen, 5, 4), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(PrintedChannels(chosen, 1, 4), (std::vector<int>{2}));
    EXPECT_TRUE(PrintedChannels(chosen, 0, 4).empty());
    // A count above the 32 slots must not read past the array. The further slots are empty, so
    // three pages remain.
    EXPECT_EQ(PrintedChannels(chosen, 99, 4).size(), 3u);
}

// Records refused starts as well, so started counts attempts. A successful start leaves the
// program running until a test clears the flag.
struct FakeStarter : IProgramStarter {
    std::optional<int64_t> Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override
    {
        started.push_back(program.string());
        startArguments.push_back(arguments);
        running = startable;
        return startable ? std::optional<int64_t>(static_cast<int64_t>(started.size())) : std::nullopt;
    }
    bool IsRunning(int64_t) override { return running; }

    bool startable = true;
    bool running = false;
    std::vector<std::string> started;
    std::vector<std::vector<std::string>> startArguments;
};

// Returns the name the test has set, whatever the item id, just as the skin tells ToolsDispatch
// which item was chosen.
struct FakeToolsSkin : IToolsSkin {
    std::string FireMenuEvent(int itemId) override
    {
        fired.push_back(itemId);
        return itemName;
    }
    std::filesystem::path OutsideViewerPath() const override { return "/opt/pos/viewer"; }

    std::string itemName;
    std::vector<int> fired;
};

TEST_F(DispatchFixture, ToolsItemsRunByTheirExactName)
{
    FakeStarter starter;
    OutsideViewer outsideViewer(starter);
    FakeToolsSkin skin;
    ToolsDispatch tools(dispatch, skin, outsideViewer);
    const struct {
        const char* name;
        const char* call; // nullptr: nothing runs
    } cases[] = {
        {"Power", "command 1104"}, {"Trovix", "command 1296"}, {"CD_Backup", "command 1101"},
        {"Search_Event", "command 1102"}, {"Option", "command 1108"}, {"Partial_Save", "command 1109"},
        {"Image_Adjust", "command 1100"}, {"power", nullptr}, {"Print", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        targets.calls.clear();
        skin.itemName = c.name;
        // The same id serves all rows, because the skin's name decides what runs. A name without a
        // command still counts as handled.
        ASSERT_TRUE(tools.OnToolsMenu(33005)) << c.name;
        EXPECT_EQ(targets.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.name;
    }
    EXPECT_TRUE(starter.started.empty());
    EXPECT_FALSE(tools.OnToolsMenu(34001));
    // One event for each row shows that 34001 was turned away before the skin was asked.
    EXPECT_EQ(skin.fired.size(), std::size(cases));
}

TEST_F(DispatchFixture, OutsideViewerStartsWithoutArgumentsAndNotASecondWhileItRuns)
{
    FakeStarter starter;
    OutsideViewer outsideViewer(starter);
    FakeToolsSkin skin;
    ToolsDispatch tools(dispatch, skin, outsideViewer);
    skin.itemName = "Pos";
    ASSERT_TRUE(tools.OnToolsMenu(33000));
    ASSERT_TRUE(tools.OnToolsMenu(33000));
    EXPECT_EQ(starter.started, std::vector<std::string>{"/opt/pos/viewer"});
    // One start with an empty argument list. The second press was accepted but found the viewer
    // still running.
    EXPECT_EQ(starter.startArguments, std::vector<std::vector<std::string>>{{}});
    starter.running = false; // the operator closed it
    EXPECT_TRUE(outsideViewer.Launch("/opt/pos/viewer"));
    EXPECT_EQ(starter.started.size(), 2u);
    // A failed start leaves nothing to wait for.
    starter.startable = false;
    // Makes sure that the refusal comes from the starter and not from a viewer that still runs.
    starter.running = false;
    EXPECT_FALSE(outsideViewer.Launch("/opt/pos/viewer"));
    starter.startable = true;
    EXPECT_TRUE(outsideViewer.Launch("/opt/pos/viewer"));
    EXPECT_FALSE(outsideViewer.Launch(""));
    EXPECT_TRUE(targets.calls.empty());
}

TEST(RemoteLine, TransportLinesInHexOrDecimal)
{
    // A line holds the message, wParam and lParam, with spaces around them allowed. The message
    // may be hex or decimal: 22024 is 0x5608. lParam may be negative, wParam may not. 0x4c8 is a
    // message the dispatch handles, but it is not accepted from a remote line. A wrong number of
    // fields, a bare 0x and a number too large to hold all give no message.
    const struct {
        const char* line;
        std::optional<RemoteMessage> message;
    } cases[] = {
        {"0x5608 0 0", RemoteMessage{0x5608, 0, 0}},
        {"22024 0 0\n", RemoteMessage{0x5608, 0, 0}},
        {" 0x5610 6 0 ", RemoteMessage{0x5610, 6, 0}},
        {"0x560e 0 -1", RemoteMessage{0x560E, 0, -1}},
        {"0x560f 0 0", std::nullopt},
        {"0x4c8 1 0", std::nullopt},
        {"0x5608 0", std::nullopt},
        {"0x5608 0 0 0", std::nullopt},
        {"play 0 0", std::nullopt},
        {"0x5608 -1 0", std::nullopt},
        {"0x 0 0", std::nullopt},
        {"99999999999999999999999 0 0", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRemoteLine(c.line), c.message) << c.line;
    }
}

} // namespace
} // namespace qarn::commands
