#include "tests/Viewer/display/window/RecordingWindow.h"

#include "Platform/Messages.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace qarn::display::test {
namespace {

using namespace std::chrono_literals;
namespace msg = qarn::platform;

constexpr SlotTime kStart = 9 * 3600000;

int FirstPictureMessages(const FakeView& view)
{
    int n = 0;
    for (const ViewMessage& m : view.Posted())
        n += m.message == msg::WM_FILE_OPEN_AND_COMMAND;
    return n;
}

TEST(VideoWindowDecode, FirstPictureIsShownAtOnceAndPostedOnce)
{
    WindowRig rig(3);
    FrameFeed feed(*rig.window);
    feed.Feed({10, kStart});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    // The unset clock takes the picture's time; the draw pause after the
    // picture may already have moved the followed clock on a few ms.
    EXPECT_GE(rig.playClock.load(), kStart);
    EXPECT_LT(rig.playClock.load(), kStart + 20);
    EXPECT_TRUE(rig.window->IsPaused());     // the first picture waits for the site's resume
    rig.window->SetPause(false);
    feed.Feed({11, kStart + 40});
    feed.Feed({12, kStart + 80});
    ASSERT_TRUE(rig.site.WaitForShown(3));
    int w = 0, h = 0;
    EXPECT_FALSE(rig.window->CurrentPicture(w, h).empty());
    EXPECT_EQ(w, 352);
    EXPECT_EQ(h, 288);
    feed.End();
    rig.window->StopThreads(false);
    rig.window->WaitThreads(false);
    EXPECT_EQ(FirstPictureMessages(rig.view), 1);
    EXPECT_EQ(rig.view.Posted().front(), (ViewMessage{msg::WM_FILE_OPEN_AND_COMMAND, 3, kStart, {}}));
    EXPECT_TRUE(rig.window->HasFirstPicture());
    EXPECT_EQ(rig.shared.firstPictureMask.load(), 1u << 3);
}

// A picture ahead of the play clock waits in 20 ms turns while it is more
// than 40 ms ahead (the turns it surely stays ahead through slept at once);
// a late one is shown at once, never dropped.
TEST(VideoWindowDecode, PacesEachPictureAgainstThePlayClock)
{
    struct Case {
        int ahead;
        int waits;
    };
    for (const Case c : {Case{41, 1}, Case{100, 3}, Case{40, 0}, Case{-100, 0}}) {
        WindowRig rig;
        rig.playState.playMode = kPlayForward;
        FrameFeed feed(*rig.window);
        feed.Feed({10, kStart});
        ASSERT_TRUE(rig.Start(feed));
        ASSERT_TRUE(rig.site.WaitForShown(1));
        rig.window->SetPause(false);
        rig.clock.ClearSleeps();
        // The first picture's drawing pause (5 ms) moves the clock on before
        // the next frame is taken.
        feed.Feed({11, static_cast<SlotTime>(static_cast<int64_t>(kStart) + 5 + c.ahead)});
        ASSERT_TRUE(rig.site.WaitForShown(2));
        std::vector<uint32_t> sleeps = rig.clock.Sleeps();
        // Drop the drawing pauses (5 ms) around the pictures.
        std::erase(sleeps, 5u);
        uint32_t slept = 0;
        for (uint32_t ms : sleeps) {
            EXPECT_EQ(ms % 20, 0u) << "ahead " << c.ahead;
            slept += ms;
        }
        EXPECT_EQ(slept, 20u * static_cast<uint32_t>(c.waits)) << "ahead " << c.ahead;
        EXPECT_LE(sleeps.size(), static_cast<size_t>(c.waits)) << "ahead " << c.ahead;
        feed.End();
    }
}

TEST(VideoWindowDecode, StepShowsExactlyOnePictureAndStaysPaused)
{
    WindowRig rig;
    FrameFeed feed(*rig.window);
    rig.playState.playMode = kPlayStepForward;
    for (uint8_t i = 0; i < 6; ++i)
        feed.Feed({static_cast<uint8_t>(10 + i), kStart + i * 40u});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->PauseOrStep();
    ASSERT_TRUE(rig.site.WaitForShown(2));
    EXPECT_TRUE(rig.window->IsPaused());
    rig.window->PauseOrStep();
    ASSERT_TRUE(rig.site.WaitForShown(3));
    // The decode thread waits inside the third picture's callback: it has
    // taken three frames and no fourth.
    EXPECT_EQ(feed.Taken(), 3);
    rig.window->StopThreads(false);
    feed.End();
    rig.window->WaitThreads(false);
    EXPECT_EQ(rig.site.Shown(), (std::vector<SlotTime>{kStart, kStart + 40, kStart + 80}));
}

TEST(VideoWindowDecode, BackwardPicturesAreDrawnInReverse)
{
    WindowRig rig;
    rig.playState.playMode = kPlayStepBackward;
    FrameFeed feed(*rig.window);
    ASSERT_TRUE(rig.Start(feed));
    rig.window->SetBackwardMode(true);
    // A fifth picture hands the full set of four over.
    for (uint8_t i = 1; i <= 5; ++i)
        feed.Feed({static_cast<uint8_t>(i * 20), kStart + i});
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->SetPause(false);
    ASSERT_TRUE(rig.site.WaitForShown(4));
    EXPECT_EQ(rig.site.Shown(), (std::vector<SlotTime>{kStart + 4, kStart + 3, kStart + 2, kStart + 1}));
    // The backward path posts the first picture with time 0.
    EXPECT_EQ(rig.view.Posted().front(), (ViewMessage{msg::WM_FILE_OPEN_AND_COMMAND, 0, 0, {}}));
    feed.End();
}

TEST(VideoWindowDecode, SizeChangePreparesTheConverterAndResetsZoom)
{
    WindowRig rig;
    rig.playState.screenMode = 4;
    rig.playState.playMode = kPlayStepForward;
    FrameFeed feed(*rig.window);
    feed.Feed({10, kStart});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->ZoomAtPoint(true, 176, 144);
    ASSERT_EQ(rig.window->PendingParams().zoomLevel, 1);
    feed.Feed({11, kStart + 40, 1, 704, 576});
    rig.window->PauseOrStep();
    ASSERT_TRUE(rig.site.WaitForShown(2));
    int w = 0, h = 0;
    EXPECT_EQ(rig.window->CurrentPicture(w, h).size(), 704u * 576 * 3);
    const DisplayParams params = rig.window->PendingParams();
    EXPECT_EQ(params.zoomLevel, 0);
    EXPECT_EQ(params.crop, (PixelRect{0, 0, 704, 576}));
    EXPECT_EQ(params.maxZoomLevel, 48);
    feed.End();
}

TEST(VideoWindowDecode, StopWhilePausedJoins)
{
    WindowRig rig;
    FrameFeed feed(*rig.window);
    feed.Feed({10, kStart});
    feed.Feed({11, kStart + 40});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    ASSERT_TRUE(rig.window->IsPaused());
    auto joined = std::async(std::launch::async, [&] {
        rig.window->StopThreads(false);
        feed.End();
        rig.window->WaitThreads(false);
    });
    ASSERT_EQ(joined.wait_for(10s), std::future_status::ready); // watchdog
    EXPECT_EQ(rig.window->State(), DecodeState::Idle);
    EXPECT_EQ(rig.codec.closed.load(), 1);
    EXPECT_FALSE(rig.codec.open.load());
}

TEST(VideoWindowDecode, RefusedCodecStartsNothing)
{
    for (const bool refuseCreate : {true, false}) {
        WindowRig rig;
        rig.codec.refuseCreate = refuseCreate;
        rig.codec.refuseInitialize = !refuseCreate;
        FrameFeed feed(*rig.window);
        EXPECT_FALSE(rig.Start(feed));
        EXPECT_EQ(rig.window->State(), DecodeState::Idle);
        EXPECT_TRUE(rig.window->StopRequested());
        EXPECT_FALSE(rig.codec.open.load());
        EXPECT_EQ(rig.codec.closed.load(), refuseCreate ? 0 : 1);
        // Both threads are gone: a new session starts on the same window.
        rig.codec.refuseCreate = rig.codec.refuseInitialize = false;
        feed.Feed({10, kStart});
        EXPECT_TRUE(rig.Start(feed));
        EXPECT_TRUE(rig.site.WaitForShown(1));
        rig.window->StopThreads(false);
        feed.End();
        rig.window->WaitThreads(false);
    }
}

TEST(VideoWindowDecode, StopDuringSetUpClosesTheHandleAtTheJoin)
{
    WindowRig rig;
    rig.codec.onInitialize = [&] { rig.window->StopThreads(false); };
    FrameFeed feed(*rig.window);
    rig.Start(feed);
    EXPECT_TRUE(rig.codec.open.load());
    rig.window->WaitThreads(false);
    EXPECT_FALSE(rig.codec.open.load());
    EXPECT_EQ(rig.codec.closed.load(), 1);
    // The next session gets a handle of its own, and it is closed as well.
    rig.codec.onInitialize = nullptr;
    feed.Feed({10, kStart});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->StopThreads(false);
    feed.End();
    rig.window->WaitThreads(false);
    EXPECT_EQ(rig.codec.created.load(), 2);
    EXPECT_EQ(rig.codec.closed.load(), 2);
}

TEST(VideoWindowDecode, BufferClearNeverMeetsAClosedHandle)
{
    WindowRig rig;
    FrameFeed feed(*rig.window);
    feed.Feed({10, kStart});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->SetPause(false);
    std::atomic<bool> clearing{true};
    std::thread seeks([&] {
        while (clearing)
            rig.window->ClearBuffer();
    });
    feed.End(); // the decode loop ends and the decode thread closes the handle
    ASSERT_TRUE(rig.codec.WaitForClosed(1));
    clearing = false;
    seeks.join();
    rig.window->StopThreads(false);
    rig.window->WaitThreads(false);
    EXPECT_EQ(rig.codec.closed.load(), 1);
    EXPECT_EQ(rig.codec.clearedAfterClose.load(), 0);
}

// A maker channel's pictures go through the frame list; another channel
// keeps drawing its own although the play state's maker flag is set.
TEST(VideoWindowDecode, MakerChannelDrawsThroughItsFrameListAndBlanksNoOther)
{
    WindowRig rig(0);
    RecordingWindow other(rig.Deps(1));
    FakeSite otherSite;
    other.SetSite(&otherSite);
    other.PlaceWindow({0, 0, 352, 288});
    rig.playState.playMode = kPlayStepForward;

    FrameFeed makerFeed(*rig.window, true);
    for (uint8_t i = 0; i < 3; ++i)
        makerFeed.Feed({static_cast<uint8_t>(60 + i), kStart + i * 40u});
    ASSERT_TRUE(rig.Start(makerFeed, qsf::kMakerH264Guid));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    EXPECT_EQ(rig.playState.makerH264.load(), 1);

    std::atomic<SlotTime> otherClock{kNoSlotTime};
    other.SetClockRef(&otherClock);
    FrameFeed feed(other);
    feed.Feed({10, kStart});
    ASSERT_TRUE(other.StartDecoding(0, qsf::kMpeg4Guid, std::vector<uint8_t>(200, 1), feed.Supply()));
    ASSERT_TRUE(otherSite.WaitForShown(1));

    rig.window->SetPause(false);
    ASSERT_TRUE(rig.site.WaitForShown(3));
    EXPECT_EQ(rig.site.Shown(), (std::vector<SlotTime>{kStart, kStart + 40, kStart + 80}));
    // Y, V, U: the fake's V plane is 200, so the picture leans to red.
    int w = 0, h = 0;
    const std::vector<uint8_t> picture = rig.window->CurrentPicture(w, h);
    ASSERT_FALSE(picture.empty());
    EXPECT_GT(picture[2], picture[0] + 50); // red above blue

    for (FrameFeed* f : {&makerFeed, &feed})
        f->End();
    other.StopThreads(false);
    other.WaitThreads(false);
}

// Backward play of a maker channel, as a file opened at its end gives it:
// the file reads forwards from its last key frame (the pictures before the
// last one not to be shown) until its first picture turned the channel
// round, then the earlier groups come latest first, each in forward order.
// The first picture is drawn at once, then those decoded on the way to it,
// latest first; one decoded ahead before the turn is never drawn; each group
// is drawn latest first, and the last group (no later one comes to end its
// run) waits in the list, counted as queued, until the beginning of the file
// lets it be drawn. The turn may also come before the first picture (another
// channel's first picture turns every channel): the pictures on the way to
// it follow it all the same.
TEST(VideoWindowDecode, MakerBackwardPlayDrawsEachGroupLatestFirst)
{
    for (const bool turnFirst : {false, true}) {
        SCOPED_TRACE(turnFirst ? "turned before the first picture" : "turned at the first picture");
        WindowRig rig(0);
        rig.playState.playMode = kPlayBackward;
        FrameFeed feed(*rig.window, true);
        feed.Feed({58, kStart + 320, 0});
        feed.Feed({59, kStart + 360, 0});
        const auto until = std::chrono::steady_clock::now() + 10s;
        if (turnFirst) {
            ASSERT_TRUE(rig.Start(feed, qsf::kMakerH264Guid));
            ASSERT_TRUE(feed.WaitForAsked(3)); // both held
            rig.window->ClearBuffer();
            rig.window->SetBackwardMode(true);
            feed.Feed({60, kStart + 400});
            ASSERT_TRUE(rig.site.WaitForShown(1));
            rig.window->SetClockRef(nullptr);
            rig.window->SetPause(false);
        } else {
            feed.Feed({60, kStart + 400});
            feed.Feed({61, kStart + 440});
            ASSERT_TRUE(rig.Start(feed, qsf::kMakerH264Guid));
            ASSERT_TRUE(rig.site.WaitForShown(1));
            rig.window->SetClockRef(nullptr); // drawn as they come: the order is what counts here
            // The site turns the channel round once the first picture is reported.
            while (FirstPictureMessages(rig.view) == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            ASSERT_EQ(FirstPictureMessages(rig.view), 1);
            rig.window->ClearBuffer();
            rig.window->SetBackwardMode(true);
            rig.window->SetPause(false);
        }
        for (SlotTime first : {SlotTime{120}, SlotTime{0}})
            for (SlotTime t = first; t < first + (first ? 200 : 120); t += 40)
                feed.Feed({static_cast<uint8_t>(t / 4), kStart + t});
        ASSERT_TRUE(rig.site.WaitForShown(8));
        EXPECT_FALSE(rig.window->ReverseQueuesEmpty());
        rig.window->SwapReverseQueues();
        // The last run is drawn once the decoder has gone quiet (it may still
        // be giving that group's pictures): the clock moves on until it has.
        while (rig.site.Shown().size() < 11 && std::chrono::steady_clock::now() < until) {
            rig.clock.Advance(100);
            std::this_thread::sleep_for(1ms);
        }
        std::vector<SlotTime> expected{kStart + 400};
        for (SlotTime t = 360;; t -= 40) {
            expected.push_back(kStart + t);
            if (t == 0)
                break;
        }
        ASSERT_EQ(rig.site.Shown(), expected);
        // Drawn (the list lets the last picture go just after drawing it),
        // and the decoder quiet for a while: nothing is queued any more.
        rig.clock.Advance(1000);
        while (!rig.window->ReverseQueuesEmpty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(rig.window->ReverseQueuesEmpty());
        feed.End();
    }
}

// The maker's pictures wait in the frame list (here the first one drawn
// and the window paused): forwards the list holds the supply back once it
// is long; backwards only once a whole run is in it too, for a run is drawn
// only when a picture of an earlier group has ended it.
TEST(VideoWindowDecode, MakerListHoldsTheSupplyBackWhenLong)
{
    struct Case {
        PlayMode mode;
        int pictures;       // one forward run from kStart
        bool earlierGroup;  // then one picture of the group before
        bool holds;
    };
    for (const Case c : {Case{kPlayForward, 20, false, false}, Case{kPlayForward, 80, false, true},
             Case{kPlayBackward, 80, false, false}, Case{kPlayBackward, 80, true, true},
             Case{kPlayBackward, 20, true, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.pictures << " pictures"
                                        << (c.earlierGroup ? " and an earlier one" : ""));
        WindowRig rig(0);
        rig.playState.playMode = c.mode;
        FrameFeed feed(*rig.window, true);
        for (int i = 0; i < c.pictures; ++i)
            feed.Feed({static_cast<uint8_t>(i), kStart + 4000 + static_cast<SlotTime>(i) * 40});
        if (c.earlierGroup)
            feed.Feed({200, kStart});
        ASSERT_TRUE(rig.Start(feed, qsf::kMakerH264Guid));
        ASSERT_TRUE(rig.site.WaitForShown(1));
        ASSERT_TRUE(feed.WaitForAsked(c.pictures + (c.earlierGroup ? 2 : 1)));
        EXPECT_EQ(rig.window->HoldsSupplyBack(), c.holds);
        feed.End();
    }
}

// The maker's decoder gives the stream's sound between its pictures (frame
// number -1): each block goes to the site's audio with its time and never
// into the frame list.
TEST(VideoWindowDecode, MakerSoundBlocksGoToTheSiteAudio)
{
    WindowRig rig(0);
    rig.playState.playMode = kPlayStepForward;
    FrameFeed feed(*rig.window, true);
    feed.Feed({60, kStart});
    feed.Feed({7, kStart + 20, 1, 0, 0, true});
    feed.Feed({61, kStart + 40});
    feed.Feed({9, kStart + 60, 1, 0, 0, true});
    feed.Feed({62, kStart + 80});
    ASSERT_TRUE(rig.Start(feed, qsf::kMakerH264Guid));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->SetPause(false);
    ASSERT_TRUE(rig.site.WaitForShown(3));
    feed.End();
    rig.window->StopThreads(false);
    rig.window->WaitThreads(false);
    EXPECT_EQ(rig.site.Shown(), (std::vector<SlotTime>{kStart, kStart + 40, kStart + 80}));
    const std::vector<HeardSound> expected{
        {std::vector<uint8_t>(kFakeSoundBytes, 7), kStart + 20}, {std::vector<uint8_t>(kFakeSoundBytes, 9), kStart + 60}};
    EXPECT_EQ(rig.site.Sounds(), expected);
}

} // namespace
} // namespace qarn::display::test
