// The skinned buttons of Clarifex's dialogs: the cases the viewer's button
// tests leave out, and a picture of every look.
#include "Viewer/skin/qt/SkinButton.h"

#include "ButtonStrip.h"
#include "ClarifexShot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace qarn::platform;

namespace {

using skintest::kCells;
using skintest::Strip;

// Each message is kept with the clock reading at its arrival, so a test can compare order and time
// at once. The source is held by reference and has to outlive the sink.
struct Sink : SkinButtonSink {
    SteppedSkinTimerSource& time;
    std::vector<std::pair<MessageId, long long>> heard;
    explicit Sink(SteppedSkinTimerSource& t) : time(t) {}
    void OnSkinButton(MessageId message, CxSkinButton2*, const std::string&) override
    {
        heard.emplace_back(message, time.NowMs());
    }
};

// The order of the members matters: time comes before sink, which refers to it, and window comes
// after both. Destruction runs in reverse, so the window goes while the clock and the sink still
// exist.
struct Button {
    SteppedSkinTimerSource time;
    Sink sink { time };
    QWidget window;
    CxSkinButton2* button = new CxSkinButton2(&time);
    Button(int type, const QImage& strip, int count, const char* name = "Play")
    {
        window.resize(120, 60);
        button->Create(name, { 10, 10, 40, 30 }, &window, 6000, &sink);
        button->SetupFromBitmap(strip, count, type, std::nullopt);
        window.show();
        // A constructor cannot use the ASSERT macros, which return from the function, so a window
        // that never appears is reported and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Reads one pixel of the drawn button. The alpha bits are forced on so that the value can
    // equal the opaque color of a strip cell.
    QRgb Shown() { return button->grab().toImage().pixel(15, 10) | 0xFF000000u; }
    void Move(QPoint at, Qt::MouseButtons held)
    {
        // The event is built by hand and sent straight to the button, so the held buttons are
        // exactly those the test names and the real pointer plays no part.
        QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(QPointF(at)), Qt::NoButton, held,
            Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
    }
};

TEST(SkinButtonCases, AQuickAutoRepeatClickGivesPressAndReleaseOnly)
{
    Button b(1, Strip(4), 4);
    // The clock stands still during the click, so press and release are both heard at 0.
    QTest::mouseClick(b.button, Qt::LeftButton, {}, { 5, 5 });
    // Two seconds more would let a repeat timer that outlived the release add further entries to
    // the list.
    b.time.Advance(2000);
    const std::vector<std::pair<MessageId, long long>> expected = { { WM_SKINBUTTON_REPEAT, 0 },
        { WM_SKINBUTTON_RELEASE, 0 } };
    EXPECT_EQ(b.sink.heard, expected);
    EXPECT_EQ(b.time.Running(), 0);
}

TEST(SkinButtonCases, PressedPictureFollowsThePointerOnAndOff)
{
    Button b(0, Strip(4), 4);
    QTest::mousePress(b.button, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_EQ(b.Shown(), kCells[2].rgb());
    // The point lies off the button while the left button stays held: the pressed picture must go,
    // and come back when the pointer returns.
    b.Move({ 90, 40 }, Qt::LeftButton);
    EXPECT_NE(b.Shown(), kCells[2].rgb());
    b.Move({ 5, 5 }, Qt::LeftButton);
    EXPECT_EQ(b.Shown(), kCells[2].rgb());
    QTest::mouseRelease(b.button, Qt::LeftButton, {}, { 5, 5 });
    // An ASSERT, because the next line reads the first entry. Exactly one click is expected,
    // although the pointer left and came back in between.
    ASSERT_EQ(b.sink.heard.size(), 1u);
    EXPECT_EQ(b.sink.heard[0].first, WM_SKINBUTTON_CLICK);
}

TEST(SkinButtonCases, ANoPushButtonOnlyEverShowsNormalOrDisabled)
{
    // Type 2 gets the same four pictures as the other types, yet hover, press and check must all
    // leave cell 0 on show.
    Button b(2, Strip(4), 4);
    b.Move({ 5, 5 }, Qt::NoButton);
    EXPECT_EQ(b.Shown(), kCells[0].rgb());
    QTest::mousePress(b.button, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_EQ(b.Shown(), kCells[0].rgb());
    QTest::mouseRelease(b.button, Qt::LeftButton, {}, { 5, 5 });
    b.button->SetCheck(true);
    EXPECT_EQ(b.Shown(), kCells[0].rgb());
    // The check is taken back first, so cell 3 is the result of disabling alone.
    b.button->SetCheck(false);
    b.button->setEnabled(false);
    EXPECT_EQ(b.Shown(), kCells[3].rgb());
}

TEST(SkinButtonCases, AMaskOverTheWholePictureLeavesNoShape)
{
    QImage strip(30, 20, QImage::Format_RGB32);
    // The fill equals the mask color 0xFF00FF passed below, so no pixel is left to form a shape.
    strip.fill(qRgb(255, 0, 255));
    QWidget window;
    auto* button = new CxSkinButton2;
    button->Create("All", { 0, 0, 0, 0 }, &window, 6000, nullptr);
    button->SetupFromBitmap(strip, 1, 0, SkinColor { 0xFF00FF });
    EXPECT_TRUE(button->Shape().isEmpty());
    // A button without a shape must let mouse events pass to whatever lies beneath it.
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(SkinButtonCases, WithoutAPictureTheNameShowsOnARaisedEdge)
{
    Button b(0, QImage(), 1, "W");
    // Without a picture the button is 16 by 16, whatever rectangle Create was given. The corner
    // pixel (15, 15) read below depends on this size.
    ASSERT_EQ(b.button->size(), QSize(16, 16));
    const QPalette& colors = b.button->palette();
    const QImage up = b.button->grab().toImage();
    EXPECT_EQ(up.pixel(0, 0), colors.color(QPalette::Light).rgb());
    EXPECT_EQ(up.pixel(15, 15), colors.color(QPalette::Dark).rgb());
    bool text = false;
    // Only pixels 2 to 13 each way are searched, so the raised edge cannot be mistaken for text.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            text = text || up.pixel(x, y) != colors.color(QPalette::Button).rgb();
    EXPECT_TRUE(text) << "the name is drawn on the face";
    QTest::mousePress(b.button, Qt::LeftButton, {}, { 5, 5 });
    // The picture has to be taken before the release, which ends the sunken look.
    const QImage down = b.button->grab().toImage();
    EXPECT_EQ(down.pixel(0, 0), colors.color(QPalette::Dark).rgb()) << "sunken while pressed";
    QTest::mouseRelease(b.button, Qt::LeftButton, {}, { 5, 5 });
}

// Every look of a skinned button side by side.
TEST(SkinButtonCases, SavesThePicturesOfEveryLook)
{
    QWidget board;
    board.resize(300, 60);
    board.setStyleSheet("background: #1B1E23");
    SteppedSkinTimerSource time;
    std::vector<CxSkinButton2*> buttons;
    const char* names[] = { "Normal", "Hover", "Down", "Checked", "Disabled", "Text" };
    // The index ties a button to its name and its look: the lines after the loop change buttons 1
    // to 4 by number. With a step of 46 the last label ends at 236 + 44 = 280, inside the board's
    // 300.
    for (int k = 0; k < 6; ++k) {
        auto* button = new CxSkinButton2(&time);
        button->Create(names[k], { 10 + 46 * k, 20, 0, 0 }, &board, 6000 + k, nullptr);
        // The last button gets a null picture and so shows its name instead.
        button->SetupFromBitmap(k == 5 ? QImage() : Strip(4), 4, 0, std::nullopt);
        buttons.push_back(button);
        auto* label = new QLabel(names[k], &board);
        label->setStyleSheet("color: #C9CFD7; font-size: 9px");
        label->setGeometry(6 + 46 * k, 42, 44, 12);
    }
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), buttons[1]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(buttons[1], &hover);
    buttons[2]->setDown(true);
    buttons[3]->SetCheck(true);
    buttons[4]->setEnabled(false);
    EXPECT_TRUE(SaveClarifexShot(board, "buttons.png"));
}

} // namespace
