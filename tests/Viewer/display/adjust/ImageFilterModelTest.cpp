/*
 * Runs the image-adjust model without any widgets, over a PlayState and the fake channels. A table
 * of cases drives one loop: a case prepares state and channels, the model is built and
 * initialised, the case acts on it, and then the stored values, the redraw list and what the model
 * reports are compared. Values are stored per channel in PlayState::imageAdjust, while redraws go
 * through the channel interface, so the two are checked apart from each other.
 */
#include "FakeAdjustChannels.h"

#include <gtest/gtest.h>

#include <functional>

namespace qarn::display {
namespace {

// One row of the table, its steps run in the order of the fields. act may hold expectations of its
// own, for what the model reports halfway and a later step changes.
struct Case {
    const char* name;
    std::function<void(PlayState&, FakeChannels&)> setUp;
    std::function<void(ImageFilterModel&)> act;
    std::function<void(const PlayState&, const FakeChannels&, const ImageFilterModel&)> check;
};

TEST(ImageFilterModel, DialogCases)
{
    const auto none = [](PlayState&, FakeChannels&) {};
    const Case cases[] = {
        {"all channels take a brightness of 150 and redraw", none,
            [](ImageFilterModel& m) {
                // Channels count from 0 and entries are labelled from 1, so with four channels the
                // selection 4 is the one after the last channel: All.
                m.Select(4);
                m.MoveSlider(AdjustSlider::Brightness, 150);
            },
            [](const PlayState& s, const FakeChannels& c, const ImageFilterModel& m) {
                std::vector<std::string> texts;
                for (const AdjustListEntry& e : m.Entries())
                    texts.push_back(e.text);
                EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "4", "All"}));
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(s.imageAdjust[static_cast<size_t>(i)].brightness, 150);
                // One redraw per channel, in channel order; a second request for a channel would
                // lengthen the list and fail here.
                EXPECT_EQ(c.redrawn, (std::vector<int>{0, 1, 2, 3}));
                EXPECT_EQ(m.SliderPosition(AdjustSlider::Brightness), 150);
            }},
        {"a flag set on one channel shows indeterminate under All; a click clears it everywhere",
            [](PlayState& s, FakeChannels&) { s.imageAdjust[1].grey = 1; },
            [](ImageFilterModel& m) {
                m.Select(4);
                // Channel 1 has the flag and the other three do not, so All can show neither
                // checked nor clear.
                EXPECT_EQ(m.Check(AdjustFilter::Grey), CheckState::Indeterminate);
                EXPECT_EQ(m.SliderPosition(AdjustSlider::Contrast), 100);
                // From indeterminate the toggle goes to clear, not to checked: channel 1 loses its
                // flag and the others stay at 0.
                m.ToggleFilter(AdjustFilter::Grey);
            },
            [](const PlayState& s, const FakeChannels&, const ImageFilterModel& m) {
                EXPECT_EQ(m.Check(AdjustFilter::Grey), CheckState::Clear);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(s.imageAdjust[static_cast<size_t>(i)].grey, 0);
            }},
        {"a clear check becomes checked on one channel only", none,
            [](ImageFilterModel& m) {
                m.Select(2);
                m.ToggleFilter(AdjustFilter::Blur);
            },
            [](const PlayState& s, const FakeChannels& c, const ImageFilterModel& m) {
                EXPECT_EQ(m.Check(AdjustFilter::Blur), CheckState::Checked);
                EXPECT_EQ(s.imageAdjust[2].blur, 1);
                // The neighbouring channel shows that a toggle with one channel selected stays on
                // that channel, as does the redraw list with its single 2.
                EXPECT_EQ(s.imageAdjust[1].blur, 0);
                EXPECT_EQ(c.redrawn, (std::vector<int>{2}));
            }},
        {"Initialize resets only the selected channel",
            [](PlayState& s, FakeChannels&) {
                // Channel 0 gets a value other than the default too, so that a reset reaching
                // beyond the selected channel 3 would show.
                s.imageAdjust[0].contrast = 40;
                s.imageAdjust[3].contrast = 60;
                s.imageAdjust[3].sharpen = 1;
            },
            [](ImageFilterModel& m) {
                m.Select(3);
                EXPECT_EQ(m.Check(AdjustFilter::Sharpen), CheckState::Checked);
                m.ResetSelection();
            },
            [](const PlayState& s, const FakeChannels&, const ImageFilterModel& m) {
                EXPECT_FALSE(s.imageAdjust[3].IsActive());
                EXPECT_EQ(s.imageAdjust[0].contrast, 40);
                EXPECT_EQ(m.Check(AdjustFilter::Sharpen), CheckState::Clear);
                // The slider follows the reset: contrast goes from 60 back to the default 100.
                EXPECT_EQ(m.SliderPosition(AdjustSlider::Contrast), 100);
            }},
        {"fast backward play stores without redrawing",
            [](PlayState& s, FakeChannels&) { s.playMode = kPlayFastBackward; },
            [](ImageFilterModel& m) { m.MoveSlider(AdjustSlider::Contrast, 180); },
            [](const PlayState& s, const FakeChannels& c, const ImageFilterModel&) {
                EXPECT_EQ(s.imageAdjust[0].contrast, 180);
                EXPECT_TRUE(c.redrawn.empty());
            }},
        {"closed channels take the values without a redraw",
            [](PlayState&, FakeChannels& c) { c.closed = {1, 3}; },
            [](ImageFilterModel& m) {
                m.Select(4);
                m.ToggleFilter(AdjustFilter::Equalize);
            },
            [](const PlayState& s, const FakeChannels& c, const ImageFilterModel&) {
                // Channel 3 is closed and still takes the flag, while the redraws leave out 1 and
                // 3.
                EXPECT_EQ(s.imageAdjust[3].equalize, 1);
                EXPECT_EQ(c.redrawn, (std::vector<int>{0, 2}));
            }},
        {"a channel showing its point-of-sale window has no entry and there is no All",
            [](PlayState&, FakeChannels& c) {
                c.pos = {1};
                c.selected = 2;
            },
            [](ImageFilterModel&) {},
            [](const PlayState&, const FakeChannels&, const ImageFilterModel& m) {
                std::vector<std::string> texts;
                for (const AdjustListEntry& e : m.Entries())
                    texts.push_back(e.text);
                EXPECT_EQ(texts, (std::vector<std::string>{"1", "3", "4"}));
                // Selected gives the channel, not the row in the list: channel 2 is the second
                // entry, labelled "3", because channel 1 has none.
                EXPECT_EQ(m.Selected(), 2);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayState state;
        FakeChannels channels;
        // The set-up comes before the model is built, so that Initialise already finds the closed
        // channels, the point-of-sale windows and the selected channel of the case.
        c.setUp(state, channels);
        ImageFilterModel model(state, channels);
        model.Initialise();
        c.act(model);
        c.check(state, channels, model);
    }
}

TEST(ImageFilterModel, PercentLabels)
{
    EXPECT_EQ(ImageFilterModel::PercentText(0), "0 %");
    EXPECT_EQ(ImageFilterModel::PercentText(200), "200 %");
}

} // namespace
} // namespace qarn::display
