/*
 * Checks how a snapshot of the viewer (play mode, layout, open channels, recorder, skin) becomes
 * enable and check states for its controls. The result is two maps, and a control missing from a
 * map is a third outcome besides true and false: its state is not decided. The tests therefore
 * look up enable states through a helper that keeps absence apart from false.
 */
#include "Viewer/shell/view/ControlStates.h"

#include <gtest/gtest.h>

#include <optional>

namespace qarn::view {
namespace {

// Returns nullopt for a control without an entry. This never compares equal to false, so an
// expectation of false also proves that the entry exists.
std::optional<bool> Enabled(const ControlStates& states, Control control)
{
    const auto found = states.enabled.find(control);
    return found == states.enabled.end() ? std::nullopt : std::optional<bool>(found->second);
}

TEST(ControlStates, TransportSidesFollowTheBoundaryMark)
{
    // Without a boundary mark, both sides depend on whether a channel is open. Mark 1 leaves only
    // the forward side enabled and mark 2 only the backward side, whatever anyOpen says; the rows
    // with anyOpen false pin this down.
    const struct {
        int boundary;
        bool anyOpen;
        bool forward;
        bool backward;
    } cases[] = {
        {0, true, true, true}, {0, false, false, false}, {1, false, true, false}, {1, true, true, false},
        {2, false, false, true}, {2, true, false, true},
    };
    for (const auto& c : cases) {
        ControlSnapshot snapshot;
        snapshot.boundary = c.boundary;
        snapshot.anyOpen = c.anyOpen;
        snapshot.screenMode = 4;
        const ControlStates states = TransportButtonStates(snapshot);
        for (const Control control : {Control::ForwardPlay, Control::GoEnd, Control::ForwardStep, Control::FastForward}) {
            EXPECT_EQ(Enabled(states, control), c.forward) << SkinName(control) << " boundary " << c.boundary;
        }
        for (const Control control :
            {Control::GoStart, Control::FastBackward, Control::BackwardPlay, Control::BackwardStep}) {
            EXPECT_EQ(Enabled(states, control), c.backward) << SkinName(control) << " boundary " << c.boundary;
        }
    }
}

TEST(ControlStates, ModeButtons)
{
    // The restriction turns both buttons off with or without a skin. At 8 channels nine tiles are
    // offered only with the skin's buttons, and 16 not at all; 4 channels offer neither.
    const struct {
        bool skin;
        bool restrict9And16;
        int channels;
        int playMode;
        bool h264;
        std::optional<bool> mode09;
        std::optional<bool> mode16;
    } cases[] = {
        {true, false, 16, 13, false, true, true},
        {false, false, 16, 13, false, true, true},
        {true, true, 16, 13, false, false, false},
        {false, true, 16, 13, false, false, false},
        {true, false, 8, 13, false, true, false},
        {false, false, 8, 13, false, false, false},
        {true, false, 4, 13, false, false, false},
        // Backward play: never 16 tiles, nine only without the H.264 stream.
        {true, false, 16, 15, false, true, false},
        {true, false, 16, 15, true, false, false},
    };
    for (const auto& c : cases) {
        ControlSnapshot snapshot;
        snapshot.skinButtons = c.skin;
        snapshot.restrict9And16 = c.restrict9And16;
        snapshot.channelCount = c.channels;
        snapshot.playMode = c.playMode;
        snapshot.h264Stream = c.h264;
        snapshot.anyOpen = true;
        const ControlStates states = TransportButtonStates(snapshot);
        EXPECT_EQ(Enabled(states, Control::Mode09), c.mode09)
            << "skin " << c.skin << " restrict " << c.restrict9And16 << " channels " << c.channels;
        EXPECT_EQ(Enabled(states, Control::Mode16), c.mode16)
            << "skin " << c.skin << " restrict " << c.restrict9And16 << " channels " << c.channels;
    }
}

TEST(ControlStates, ReviewToolsOnlyWhilePausedOrStepping)
{
    // Search needs only pause mode 13 here, with some channel open. Print also needs the selected
    // channel open, and backup needs the recorder running on top of that. Partial save has the
    // same needs as backup, plus either the skin's buttons or the export permission: rows three
    // and four differ only in that permission. In play mode 14 everything is off, even with the
    // other conditions met.
    const struct {
        int playMode;
        bool selectedOpen;
        bool recorder;
        bool skin;
        bool permitted;
        bool search;
        bool print;
        bool partialSave;
        bool backup;
    } cases[] = {
        {13, true, true, true, false, true, true, true, true},
        {13, true, false, true, false, true, true, false, false},
        {13, true, true, false, false, true, true, false, true},
        {13, true, true, false, true, true, true, true, true},
        {13, false, true, true, false, true, false, false, false},
        {14, true, true, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        ControlSnapshot snapshot;
        snapshot.playMode = c.playMode;
        snapshot.anyOpen = true;
        snapshot.selectedOpen = c.selectedOpen;
        snapshot.recorderRunning = c.recorder;
        snapshot.skinButtons = c.skin;
        snapshot.exportPermitted = c.permitted;
        const ControlStates states = TransportButtonStates(snapshot);
        // Plain auto matters: << returns a reference to the temporary Message, so the text has to
        // be copied here to outlive this statement. One row text then serves the six checks.
        const auto row = ::testing::Message() << "mode " << c.playMode << " open " << c.selectedOpen << " recorder "
                                              << c.recorder << " skin " << c.skin << " permitted " << c.permitted;
        EXPECT_EQ(Enabled(states, Control::Search), c.search) << row;
        EXPECT_EQ(Enabled(states, Control::Option), c.search) << row;
        EXPECT_EQ(Enabled(states, Control::Print), c.print) << row;
        EXPECT_EQ(Enabled(states, Control::Trovix), c.print) << row;
        EXPECT_EQ(Enabled(states, Control::PartialSave), c.partialSave) << row;
        EXPECT_EQ(Enabled(states, Control::CdBackup), c.backup) << row;
    }
}

TEST(ControlStates, CheckMarksAndBackwardLimits)
{
    ControlSnapshot snapshot;
    snapshot.anyOpen = true;
    snapshot.playMode = 16;
    ControlStates states = TransportButtonStates(snapshot);
    // at() throws when the entry is absent, so the unchecked buttons must be present with false,
    // not merely missing.
    EXPECT_TRUE(states.checked.at(Control::FastForward));
    EXPECT_FALSE(states.checked.at(Control::ForwardPlay));
    EXPECT_FALSE(states.checked.at(Control::BackwardStep));
    EXPECT_EQ(Enabled(states, Control::Pause), true);
    // During fast play the calendar buttons get no entry at all; in pause and in a step they are
    // enabled.
    EXPECT_EQ(Enabled(states, Control::CalendarButtons), std::nullopt);

    // The same snapshot is changed step by step, so nine tiles and the H.264 stream still hold in
    // the step case below. Together they disable backward play while forward play stays available.
    snapshot.playMode = 13;
    snapshot.screenMode = 9;
    snapshot.h264Stream = true;
    states = TransportButtonStates(snapshot);
    EXPECT_EQ(Enabled(states, Control::Pause), false);
    EXPECT_EQ(Enabled(states, Control::BackwardPlay), false);
    EXPECT_EQ(Enabled(states, Control::ForwardPlay), true);
    EXPECT_EQ(Enabled(states, Control::CalendarButtons), true);

    // A step leaves the check marks and the review tools alone.
    snapshot.playMode = 18;
    states = TransportButtonStates(snapshot);
    EXPECT_TRUE(states.checked.count(Control::ForwardPlay) == 0);
    EXPECT_EQ(Enabled(states, Control::Search), std::nullopt);
    EXPECT_EQ(Enabled(states, Control::CalendarButtons), true);

    // Disabling everything still leaves the position slider without an entry, so its state is not
    // touched by this result.
    const ControlStates off = AllControlsDisabled();
    EXPECT_EQ(Enabled(off, Control::Mode16), false);
    EXPECT_EQ(Enabled(off, Control::YearList), false);
    EXPECT_EQ(Enabled(off, Control::PlayPosSlider), std::nullopt);
}

} // namespace
} // namespace qarn::view
