// The picture-pacing rule in its three forms.

#include "Viewer/playback/engine/PacingRule.h"

#include <gtest/gtest.h>

namespace {

using qarn::engine::JudgePicture;
using qarn::engine::PacePicture;
using qarn::engine::PacingAction;
using qarn::engine::PacingForm;
using qarn::engine::PacingInput;

// A picture counts as on time from 40 ms before its moment on the play clock (4960 for a picture
// at 5000), and an earlier one waits in turns of 20 ms.
constexpr PacingForm kPicture = PacingForm::PictureTime;
// Here the window is 20 and a turn 10 ms: with the picture at 5000, a clock of 4980 shows it and
// 4979 does not. An on-time picture gets no sleep, even at speed 3 with pace -16.
constexpr PacingForm kList = PacingForm::FrameList;
// An early picture gets NotDue without any sleep, so the caller has to come back and ask again.
// Pause is NotDue as well, while kPicture shows the picture in pause.
constexpr PacingForm kDue = PacingForm::DueCheck;
constexpr PacingAction kShow = PacingAction::Show;
constexpr PacingAction kAhead = PacingAction::Ahead;
constexpr PacingAction kNotDue = PacingAction::NotDue;

struct Case {
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    PacingForm form;
    SlotTime picture;
    SlotTime clock;
    int mode;
    int speed;
    bool skin;
    int pace;
    // False lets the picture through whatever the clock says: picture 5000 at clock 1000 is shown
    // at once, while the same numbers with true are Ahead and sleep 60 ms.
    bool started;
    PacingAction action;
    // For Ahead, the time until the next look at the clock. Show can carry a sleep too, at the
    // faster speeds.
    uint32_t sleepMs;
    // True where the clock has to take the picture's time: when it has no time yet, and in the
    // stepping modes 18 and 19.
    bool writeClock;
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PacingRule : public ::testing::TestWithParam<Case> {};

TEST_P(PacingRule, Judges)
{
    const Case& c = GetParam();
    PacingInput in;
    in.picture = c.picture;
    in.clock = c.clock;
    in.mode = c.mode;
    in.speed = c.speed;
    in.skinLoaded = c.skin;
    in.paceAdjustment = c.pace;
    in.started = c.started;
    auto verdict = JudgePicture(c.form, in);
    EXPECT_EQ(verdict.action, c.action);
    EXPECT_EQ(verdict.sleepMs, c.sleepMs);
    EXPECT_EQ(verdict.writeClock, c.writeClock);
}

// The sleep of an on-time picture grows by 6 ms for each step of pace below 0: 10 + 16 * 6 = 106
// with a skin, 15 + 6 = 21 and 15 + 2 * 6 = 27 without one. For early pictures the distance beyond
// the window decides: at 4929 it is 71 - 40 = 31, more than the 30 the clock can move in one turn,
// so two turns are slept; at 4930 it is exactly 30 and one turn must do.
INSTANTIATE_TEST_SUITE_P(Forms, PacingRule,
    ::testing::Values(
        // The first picture of a session is shown at once and starts the clock.
        Case{"FirstPictureStartsClock", kPicture, 5000, kNoSlotTime, 14, 0, true, 0, false, kShow, 0, true},
        Case{"FirstPictureNotStarted", kPicture, 5000, 1000, 14, 0, true, 0, false, kShow, 0, false},
        Case{"SteppingSetsClock", kPicture, 5000, 1000, 18, 0, true, 0, true, kShow, 0, true},
        Case{"PauseShows", kPicture, 5000, 1000, 13, 0, true, 0, true, kShow, 0, false},
        Case{"OnTimeNormalSpeed", kPicture, 5000, 5030, 14, 0, true, 0, true, kShow, 0, false},
        Case{"OnTimeFastSkin", kPicture, 5000, 5030, 14, 1, true, 0, true, kShow, 10, false},
        Case{"OnTimeFastSkinBusy", kPicture, 5000, 5030, 14, 1, true, -16, true, kShow, 106, false},
        Case{"OnTimeSpeedOneNoSkin", kPicture, 5000, 5030, 14, 1, false, 0, true, kShow, 0, false},
        Case{"OnTimeSpeedTwoNoSkin", kPicture, 5000, 5030, 14, 2, false, -1, true, kShow, 21, false},
        Case{"OnTimeFastModeNoSkin", kPicture, 5000, 4960, 16, 0, false, 0, true, kShow, 15, false},
        Case{"Ahead", kPicture, 5000, 4959, 14, 0, true, 0, true, kAhead, 20, false},
        Case{"Late", kPicture, 5000, 5041, 14, 0, true, 0, true, kShow, 0, false},
        Case{"BackwardAhead", kPicture, 5000, 5041, 15, 0, true, 0, true, kAhead, 20, false},
        Case{"BackwardLate", kPicture, 5000, 4959, 15, 0, true, 0, true, kShow, 0, false},
        Case{"ListWindowIs20", kList, 5000, 4979, 14, 0, true, 0, true, kAhead, 10, false},
        // Turns the picture surely stays ahead through (the clock moves two
        // steps a turn at most) are slept at once, three at most.
        Case{"AheadOneTurnWithinTwoSteps", kPicture, 5000, 4930, 14, 0, true, 0, true, kAhead, 20, false},
        Case{"AheadTwoTurns", kPicture, 5000, 4929, 14, 0, true, 0, true, kAhead, 40, false},
        Case{"AheadThreeTurnsAtMost", kPicture, 5000, 1000, 14, 0, true, 0, true, kAhead, 60, false},
        Case{"BackwardAheadTwoTurns", kPicture, 5000, 5071, 15, 0, true, 0, true, kAhead, 40, false},
        Case{"SlowSpeedSmallSteps", kPicture, 5000, 4950, 14, -2, true, 0, true, kAhead, 40, false},
        Case{"FasterSpeedOneTurn", kPicture, 5000, 1000, 14, 1, false, 0, true, kAhead, 20, false},
        Case{"FastModeOneTurn", kPicture, 5000, 1000, 16, 0, false, 0, true, kAhead, 20, false},
        Case{"ListTwoTurns", kList, 5000, 4949, 14, 0, true, 0, true, kAhead, 20, false},
        Case{"ListOnTimeNoSleep", kList, 5000, 4980, 14, 3, true, -16, true, kShow, 0, false},
        Case{"DueAheadIsNotDue", kDue, 5000, 4959, 14, 0, true, 0, true, kNotDue, 0, false},
        Case{"DuePauseIsNotDue", kDue, 5000, 5000, 13, 0, true, 0, true, kNotDue, 0, false},
        Case{"DueStartsClock", kDue, 5000, kNoSlotTime, 14, 0, true, 0, true, kShow, 0, true},
        Case{"DueOnTimeFast", kDue, 5000, 5000, 14, 2, false, -2, true, kShow, 27, false},
        Case{"DueLate", kDue, 5000, 6000, 14, 0, true, 0, true, kShow, 0, false},
        Case{"DueStepping", kDue, 5000, 1000, 19, 0, true, 0, true, kShow, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacingRuleLoop, SleepsWhileAheadThenShows)
{
    qarn::platform::FakeClock clock;
    std::atomic<SlotTime> playClock{4900};
    const uint64_t start = clock.TickMs64();
    int turns = 0;
    auto read = [&] {
        // The wait is 100 at first, 60 beyond the window, so 40 ms are slept; at 4940 it is 20
        // beyond, so 20 ms; at 4960 the picture is just inside the window and is shown. The clock
        // is stored here and not put into the input, because the loop takes it from playClock.
        ++turns;
        // The master clock moves on with the time while the picture waits.
        playClock = static_cast<SlotTime>(4900 + (clock.TickMs64() - start));
        PacingInput in;
        in.picture = 5000;
        in.mode = 14;
        in.started = true;
        return in;
    };
    EXPECT_TRUE(PacePicture(kPicture, read, playClock, clock));
    EXPECT_EQ(playClock.load(), 4960u);
    EXPECT_EQ(clock.TickMs64() - start, 60u);
    EXPECT_EQ(turns, 3); // 40 ms surely ahead, then 20 ms
}

// Against a clock moved by the master clock's ticks (every 15 ms by the
// speed's step, at every phase between the ticks and the first turn), a
// picture is shown at the very moment a sleep of one turn at a time shows
// it, with fewer wake-ups in all.
TEST(PacingRuleLoop, ShowsAtTheTurnOfOneSleepATurn)
{
    struct Play {
        int mode;
        int speed;
        // The clock's move per tick. It has to match what the rule assumes for this mode and
        // speed, or the rule could sleep past the right turn.
        SlotTime step;
    };
    int wakeUps = 0;
    int turnsOneAtATime = 0;
    for (const Play play : {Play{14, 0, 15}, Play{15, 0, 15}, Play{14, -1, 7}, Play{15, -3, 2}}) {
        for (uint64_t phase = 0; phase < 15; ++phase) {
            // How far the picture lies beyond the 40 ms window at the start, so at least one turn
            // is needed in each case.
            for (SlotTime shortOf = 1; shortOf <= 90; ++shortOf) {
                const bool backward = play.mode == 15;
                const SlotTime start = 10000;
                const SlotTime picture = backward ? start - 40 - shortOf : start + 40 + shortOf;
                // Whole ticks only: with phase 14 the first turn of 20 ms already holds two ticks
                // (34 / 15), with phase 0 only one. That is why the rule must reckon with two
                // steps a turn.
                auto clockAt = [&](uint64_t elapsed) {
                    const SlotTime moved = play.step * static_cast<SlotTime>((elapsed + phase) / 15);
                    return backward ? start - moved : start + moved;
                };
                auto due = [&](SlotTime clock) {
                    return backward ? clock <= picture + 40 : clock + 40 >= picture;
                };
                // The plain way to wait: look, sleep 20 ms, look again. With step 15, shortOf 31
                // and phase 0 the clock needs three ticks, so this ends at 60; with phase 14 it
                // ends at 40. The rule sleeps 40 ms first in both cases and must end at the same
                // values.
                uint64_t reference = 0;
                for (; !due(clockAt(reference)); reference += 20)
                    ++turnsOneAtATime;

                qarn::platform::FakeClock clock;
                const uint64_t begin = clock.TickMs64();
                std::atomic<SlotTime> playClock{start};
                auto read = [&] {
                    ++wakeUps;
                    playClock = clockAt(clock.TickMs64() - begin);
                    PacingInput in;
                    in.picture = picture;
                    in.mode = play.mode;
                    in.speed = play.speed;
                    in.started = true;
                    return in;
                };
                ASSERT_TRUE(PacePicture(kPicture, read, playClock, clock));
                --wakeUps; // the first look is no wake-up
                ASSERT_EQ(clock.TickMs64() - begin, reference)
                    << "mode " << play.mode << " speed " << play.speed << " phase " << phase << " short " << shortOf;
            }
        }
    }
    // Equal moments alone would also hold for a rule that sleeps one turn at a time; this makes
    // sure that at least a quarter of the wake-ups is saved over all cases.
    EXPECT_LT(wakeUps, turnsOneAtATime * 3 / 4);
}

TEST(PacingRuleLoop, StopRequestEndsTheWait)
{
    // The play clock stands still and the picture is 8000 ahead, so only the stop request can end
    // this loop.
    qarn::platform::FakeClock clock;
    std::atomic<SlotTime> playClock{1000};
    int turns = 0;
    auto read = [&] {
        PacingInput in;
        in.picture = 9000;
        in.mode = 14;
        in.started = true;
        in.stopRequested = ++turns > 3;
        return in;
    };
    // True here does not mean that the picture is due: a stopped wait returns the same value as a
    // shown picture, so a caller has to look at its stop request itself.
    EXPECT_TRUE(PacePicture(kPicture, read, playClock, clock));
    EXPECT_EQ(turns, 4);
}

TEST(PacingRuleLoop, DueCheckAsksOnce)
{
    qarn::platform::FakeClock clock;
    std::atomic<SlotTime> playClock{1000};
    int turns = 0;
    auto read = [&] {
        ++turns;
        PacingInput in;
        in.picture = 9000;
        in.mode = 14;
        in.started = true;
        return in;
    };
    // False is the answer for a picture not yet due, after a single look and without waiting for
    // the clock.
    EXPECT_FALSE(PacePicture(kDue, read, playClock, clock));
    EXPECT_EQ(turns, 1);
}

} // namespace
