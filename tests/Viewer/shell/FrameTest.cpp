/*
 * Tests the viewer's main window, its built-in pictures and cursors, and its about box. The frame
 * tests put a fake view into the frame and read its list of calls, which shows both what the frame
 * passes on and in what order. Messages reach the view only after SetView, and the frame's
 * readiness follows the view's. The drawing tests compare sizes and single pixels, and several
 * tests save a screenshot for a person to look at.
 */
#include "Viewer/shell/AboutDialog.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/ShellResources.h"
#include "Viewer/shell/core/AboutInfo.h"

#include "Platform/Volumes.h"
#include "Screenshot.h"
#include "TestEnvironment.h"
#include "Viewer/lang/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace qarn::shell {
namespace {

// A view that draws the form background and records what the frame asks.
class FakeView : public FrameView {
public:
    FakeView()
    {
        m_widget.setPixmap(QPixmap::fromImage(ShellBitmap(137)));
    }
    QWidget* Widget() override { return &m_widget; }
    bool Ready() const override { return ready; }
    void GoToPackedDateTime(int32_t wParam, int32_t lParam) override { calls.push_back({"go", wParam, lParam}); }
    int64_t HandleMessage(uint32_t message, int32_t wParam, int32_t lParam) override
    {
        calls.push_back({std::to_string(message), wParam, lParam});
        // Only this message gets a 1, so a test can tell that the frame returns the view's own
        // result and not a fixed value.
        return message == 0x5608 ? 1 : 0;
    }
    void StopAllChannels() override { calls.push_back({"stop", 0, 0}); }
    void SaveSettings() override { calls.push_back({"save", 0, 0}); }

    struct Call {
        std::string what;
        int32_t wParam;
        int32_t lParam;
        // Lets EXPECT_EQ compare whole call lists, so a missing, extra or misplaced call fails the
        // test.
        bool operator==(const Call&) const = default;
    };
    bool ready = true;
    std::vector<Call> calls;

private:
    QLabel m_widget;
};

TEST(MainFrame, FramelessAtOriginAndRefusesWindowManagerClose)
{
    FakeView view;
    MainFrame frame;
    frame.SetView(&view);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.windowTitle(), "QarnViewer");
    EXPECT_EQ(frame.geometry(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));

    // A new event starts out accepted, so finding it not accepted proves that the frame refused
    // it. The close() call below takes Qt's own route and must be refused too.
    QCloseEvent windowManagerClose; // what Alt+F4 delivers
    QApplication::sendEvent(&frame, &windowManagerClose);
    EXPECT_FALSE(windowManagerClose.isAccepted());
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    // A refused close must leave the view alone: its channels are not stopped and its settings are
    // not saved yet.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(test::SaveScreenshot(frame, "main_frame_after_refused_close"));

    // The one way in this test that really closes the frame. The channels stop before the settings
    // are saved, and the comparison below holds that order.
    EXPECT_TRUE(frame.ClosePath());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(view.calls, (std::vector<FakeView::Call>{{"stop", 0, 0}, {"save", 0, 0}}));
}

// A view built hidden (the skin hides it while it loads) shows with the
// frame: the running program showed an empty frame.
TEST(MainFrame, AViewBuiltHiddenShowsWithTheFrame)
{
    FakeView view;
    // Qt does not show a child that was hidden explicitly when its parent is shown, so the frame
    // has to make the view visible itself.
    view.Widget()->setVisible(false);
    MainFrame frame;
    frame.SetView(&view);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(view.Widget()->isVisible());
}

TEST(MainFrame, HandsMessagesToTheViewOnlyWhenReady)
{
    FakeView view;
    MainFrame frame;
    EXPECT_FALSE(frame.Ready());
    EXPECT_EQ(frame.Handle({std::nullopt, 20090506, 13453002}), 0);
    frame.SetView(&view);
    EXPECT_TRUE(frame.Ready());
    // A message without a number is a start time: 20090506 is the date 2009-05-06, and 13453002
    // begins with the time 13:45:30. GoToPackedDateTime returns nothing, so the 1 comes from the
    // frame.
    EXPECT_EQ(frame.Handle({std::nullopt, 20090506, 13453002}), 1);
    EXPECT_EQ(frame.Handle({0x5608u, 0, 0}), 1);
    EXPECT_EQ(frame.Handle({0x1234u, 5, 6}), 0);
    // The fake writes message numbers in decimal: 0x5608 is 22024 and 0x1234 is 4660. The message
    // handled before SetView is absent, so it was not kept for later.
    EXPECT_EQ(view.calls, (std::vector<FakeView::Call>{{"go", 20090506, 13453002}, {"22024", 0, 0}, {"4660", 5, 6}}));
    view.ready = false;
    EXPECT_FALSE(frame.Ready());
}

TEST(ShellResources, BackgroundAndCursorsDrawn)
{
    const QImage background = ShellBitmap(137);
    ASSERT_EQ(background.size(), QSize(800, 600));
    EXPECT_EQ(background.pixelColor(2, 2), QColor(68, 74, 93));
    EXPECT_EQ(background.pixelColor(300, 250), QColor(Qt::black));
    EXPECT_EQ(background.pixelColor(700, 300), QColor(68, 74, 93));
    for (const int id : {701, 700, 104}) {
        const QCursor cursor = ShellCursor(id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << id;
    }
    // An unknown id is no error: it gives the plain arrow for a cursor and a null image for a
    // bitmap.
    EXPECT_EQ(ShellCursor(999).shape(), Qt::ArrowCursor);
    EXPECT_TRUE(ShellBitmap(999).isNull());
    // Three cells of 40 pixels, each with a 32-pixel cursor 4 pixels from its edge, so the cursors
    // start at x = 4, 44 and 84.
    QImage sheet(3 * 40, 40, QImage::Format_ARGB32);
    sheet.fill(QColor(68, 74, 93));
    QPainter painter(&sheet);
    int x = 4;
    for (const int id : {701, 700, 104}) {
        painter.drawPixmap(x, 4, ShellCursor(id).pixmap());
        x += 40;
    }
    // Painting has to end before the sheet is copied and scaled below.
    painter.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet.scaled(sheet.size() * 3)));
    label.adjustSize();
    EXPECT_TRUE(test::SaveScreenshot(label, "cursors_701_700_104"));
}

TEST(AboutDialog, ShowsVersionMemoryAndDrives)
{
    const lang::StringTable strings = lang::StringTable::Load(test::BinFolder() / "lang", "usa");
    const auto dialog = MakeAboutDialog(strings, platform::Volumes::Instance());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog->VersionLabel()->text().startsWith("Version 3.0."));
    // Stops the test here if there are fewer rows, because item(4) below would be null.
    ASSERT_GE(dialog->List()->count(), 5); // memory, and drive C of the test home
    EXPECT_EQ(dialog->List()->item(0)->text(), "System memory (Free/Total) :");
    EXPECT_TRUE(dialog->List()->item(4)->text().startsWith("    C: "));
    EXPECT_TRUE(test::SaveScreenshot(*dialog, "about_box_version_from_program_date"));

    // A stored version takes the place of the number in the default text: "Version 3.0" with
    // "3.1.7" becomes "Version 3.1.7".
    AboutDialog stored(VersionLine("Version 3.0", std::string("3.1.7"), 0),
                       {"System memory (Free/Total) :", "     512 MB / 2048 MB"});
    stored.show();
    EXPECT_EQ(stored.VersionLabel()->text(), "Version 3.1.7");
    EXPECT_TRUE(test::SaveScreenshot(stored, "about_box_version_from_store"));
}

} // namespace
} // namespace qarn::shell
