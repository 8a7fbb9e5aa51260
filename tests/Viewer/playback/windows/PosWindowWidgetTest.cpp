/*
 * Shows a three-line point-of-sale file in a real CDataWnd and checks its rows, its colours and
 * the messages it gives the view. The test opens the file at 10:00:05, lets the event loop run
 * until the first line is shown, and samples pixels of the grabbed window. It then clicks and
 * double-clicks another line through Qt's test events and ends by stopping the reader, which hides
 * the window.
 */
#include "ArchiveTestFiles.h"
#include "Screenshots.h"
#include "TimeLineFakes.h"
#include "Platform/Messages.h"
#include "Viewer/playback/qt/DataWnd.h"

#include <QApplication>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;

class QuietSite final : public PosSiteLink {
public:
    void ListEnded(bool) override { }
    void SetShownTime(SlotTime) override { }
    void SetOpenState(bool) override { }
};

class LockedMessages final : public ViewMessages {
public:
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        std::lock_guard lock(m_mutex);
        messages.push_back({message, wParam, lParam, false});
        return 1;
    }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        std::lock_guard lock(m_mutex);
        messages.push_back({message, wParam, lParam, true});
    }
    // Empties the list as it returns it, so a check sees only the messages since the last call.
    std::vector<test::SentMessage> Taken()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(messages, {});
    }

private:
    std::mutex m_mutex;
    std::vector<test::SentMessage> messages;
};

TEST(PosWindowWidget, ListsTheLinesAndFollowsTheReaderAndTheClicks)
{
    test::TestDrives drives{{{'C', 3}}};
    const std::string path = "C:\\QarnTech\\Qarn\\20240105\\POS_100000_1.XML";
    // The escaped angle brackets come out of the parser as real ones, and the list has to show
    // them as plain text.
    test::WriteBytes(drives.HostOf(path),
        test::PosXml({{"2024-01-05T10:00:00.000", 0, 0, "&lt;b&gt;COFFEE&lt;/b&gt; 2.50"}, {"2024-01-05T10:00:05.000", 0, 0, "BAGEL 1.80"},
            {"2024-01-05T10:00:10.000", 0, 0, "TOTAL 4.30"}}));
    PlayState state;
    state.screenMode = 4;
    state.hour = 10;
    state.minute = 0;
    state.second = 5;
    std::atomic<int> paceAdjustment{0};
    platform::FakeClock clock;
    LockedMessages view;
    QuietSite site;
    QWidget parent;
    parent.resize(400, 200);
    // Declared after its parent, so that it is destroyed first and leaves the parent's children;
    // the parent would otherwise delete a window that lives on the stack.
    CDataWnd window({state, paceAdjustment, clock, view, site}, &parent);
    std::atomic<SlotTime> siteClock{kNoSlotTime};
    parent.show();

    ASSERT_TRUE(window.OpenFile(path, 2, ViewRect{10, 10, 310, 110}, &siteClock));
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.HasFirstPicture(); }));
    // Runs events still queued after the first picture is reported, so that the row check sees the
    // selection.
    QTest::qWait(0);
    QApplication::processEvents();
    EXPECT_EQ(window.List().currentIndex().row(), 1) << "the line of the requested time";
    EXPECT_EQ(window.List().model()->index(0, 0).data().toString(), "-> [10:00:00] <b>COFFEE</b> 2.50");

    QImage shot = window.grab().toImage();
    test::SaveScreenshot(shot, "point-of-sale-window");
    // visualRect gives viewport coordinates, while the picture is of the whole window, where the
    // list starts one pixel in from the corner.
    const QRect selected = window.List().visualRect(window.List().model()->index(1, 0)).translated(1, 1);
    const QRect other = window.List().visualRect(window.List().model()->index(2, 0)).translated(1, 1);
    // Sampled near the right edge, past the end of the short texts, to get the row's background.
    EXPECT_EQ(shot.pixelColor(selected.right() - 2, selected.center().y()), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(other.right() - 2, other.center().y()), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(128, 0, 128)) << "not the active channel: purple frame";
    EXPECT_EQ(view.Taken(), (std::vector<test::SentMessage>{{msg::WM_FILE_OPEN_AND_COMMAND, 2, 0, true}}));

    const QPoint otherLine = other.translated(-1, -1).center();
    QTest::mouseClick(window.List().viewport(), Qt::LeftButton, {}, otherLine);
    EXPECT_EQ(window.grab().toImage().pixelColor(0, 0), QColor(255, 255, 0)) << "clicked: yellow frame";
    QTest::mouseDClick(window.List().viewport(), Qt::LeftButton, {}, otherLine);
    const auto messages = view.Taken();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], (test::SentMessage{msg::WM_CHANNEL_REQUEST, msg::kChannelSelect, 2, true}));
    // The release goes to the clicked line's time, 10:00:10: hour 10 is slot 20, plus 10'000 ms.
    EXPECT_EQ(messages[1], (test::SentMessage{msg::WM_GOTO_PACKED_TIME, 20 * kSlotTimeHourSlot + 10'000, 0, false}));
    // Looked for at any position, since a double click also brings presses and releases of its
    // own.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                  test::SentMessage{msg::WM_CHANNEL_REQUEST, msg::kChannelAlone, 2, true}),
        messages.end());
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                  test::SentMessage{msg::WM_CHANNEL_REQUEST, msg::kChannelSelect, 2, true}),
        1) << "a highlighted window does not ask again";

    window.StopReader();
    EXPECT_FALSE(window.isVisible()) << "stopped";
}

} // namespace
} // namespace qarn::playback
