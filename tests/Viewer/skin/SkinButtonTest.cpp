/*
 * Checks a picture button whose strip holds one cell for each state. A fixture puts the button
 * over a plain widget in one window, so clicks that pass through the button can be counted.
 * Messages go to a recording sink that notes the button's state and the time on arrival. Time
 * comes from a stepped source, so repeating and blinking are tested by advancing a clock instead
 * of waiting.
 */
#include "Viewer/skin/qt/SkinButton.h"

#include "ButtonStrip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace qarn::platform;

namespace {

using skintest::kCells;
using skintest::Strip;

// One message as it was heard. Visibility and check are copied at that moment, because tests ask
// whether the button changed before or after sending it.
struct Heard {
    MessageId message;
    std::string name;
    long long atMs;
    bool visible;
    bool checked;
};

// Keeps a reference to the time source, which must outlive the sink.
class RecordingSink : public SkinButtonSink {
public:
    explicit RecordingSink(SteppedSkinTimerSource& time) : m_time(time) {}
    void OnSkinButton(MessageId message, CxSkinButton2* button, const std::string& name) override
    {
        heard.push_back({ message, name, m_time.NowMs(), button && button->isVisible(), button && button->GetCheck() });
    }
    std::vector<Heard> heard;

private:
    SteppedSkinTimerSource& m_time;
};

// Does not pass the press on to QWidget, so the event stays accepted and goes no further up to the
// window.
class RecordingWidget : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The order of the members matters: they are destroyed from last to first, so the window and its
// child widgets go while the sink and the time source still exist.
struct ButtonFixture {
    SteppedSkinTimerSource time;
    RecordingSink sink { time };
    QWidget window;
    RecordingWidget* below = new RecordingWidget;
    CxSkinButton2* button = new CxSkinButton2(&time);

    ButtonFixture(int type, const QImage& strip, int count, std::optional<SkinColor> mask = std::nullopt)
    {
        window.resize(200, 100);
        // Joins the window before the button does, and so lies beneath it; later siblings are
        // stacked on top.
        below->setParent(&window);
        below->setGeometry(0, 0, 200, 100);
        button->Create("Play", { 10, 10, 40, 30 }, &window, 6000, &sink);
        button->SetupFromBitmap(strip, count, type, mask);
        window.show();
        // Not an ASSERT, because those return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The pixel is the centre of a 30 by 20 button. Its alpha is forced to opaque so that it can
    // equal a cell's rgb().
    QRgb Shown() { return button->grab().toImage().pixel(15, 10) | 0xFF000000u; }
    // Sends the hover directly to the button with no mouse button down, so the real pointer's
    // position does not matter.
    void Move()
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
    }
};

TEST(SkinButton, EachStateShowsItsCellOfTheStrip)
{
    ButtonFixture f(0, Strip(4), 4);
    EXPECT_EQ(f.button->size(), QSize(30, 20));
    // The cells stand for normal, hovered, pressed and disabled, in this order.
    EXPECT_EQ(f.Shown(), kCells[0].rgb());
    f.Move();
    EXPECT_EQ(f.Shown(), kCells[1].rgb());
    QTest::mousePress(f.button, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_EQ(f.Shown(), kCells[2].rgb());
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, { 5, 5 });
    f.button->setEnabled(false);
    EXPECT_EQ(f.Shown(), kCells[3].rgb());

    ButtonFixture three(0, Strip(3), 3);
    three.button->setEnabled(false);
    EXPECT_EQ(three.Shown(), kCells[0].rgb()) << "without a fourth picture the disabled button shows the first";
}

TEST(SkinButton, AnImageCountBelowOneCountsAsOne)
{
    // Zero and a negative count both give one picture as wide as the whole strip.
    for (int count : { 0, -3 }) {
        ButtonFixture f(0, Strip(1), count);
        EXPECT_EQ(f.button->ImageCount(), 1);
        EXPECT_EQ(f.button->size(), QSize(30, 20));
        EXPECT_EQ(f.Shown(), kCells[0].rgb());
    }
}

TEST(SkinButton, ClicksOnMaskPixelsReachTheWidgetBelow)
{
    // The left half of the picture is the mask colour (magenta).
    QImage strip = Strip(1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 15; ++x)
            strip.setPixel(x, y, qRgb(255, 0, 255));
    ButtonFixture f(0, strip, 1, SkinColor { 0xFF00FF });
    // Two regions are equal when their xor is empty; only the right half, x 15 to 29, is left.
    EXPECT_TRUE(f.button->Shape().xored(QRegion(15, 0, 15, 20)).isEmpty());
    // Sent to the window, not to the button, so that Qt picks the receiver by the mask. The button
    // starts at 10,10: this click is its point 5,5, in the removed half, and the next is 20,5, in
    // the kept one.
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, { 10 + 5, 10 + 5 });
    EXPECT_EQ(f.below->presses, 1);
    EXPECT_TRUE(f.sink.heard.empty());
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, { 10 + 20, 10 + 5 });
    EXPECT_EQ(f.below->presses, 1);
    ASSERT_EQ(f.sink.heard.size(), 1u);
    EXPECT_EQ(f.sink.heard[0].message, WM_SKINBUTTON_CLICK);
    EXPECT_EQ(f.sink.heard[0].name, "Play");
}

TEST(SkinButton, AMaskOfEveryPixelLeavesNothingToSeeOrClick)
{
    QImage strip = Strip(1);
    strip.fill(qRgb(255, 0, 255));
    ButtonFixture f(0, strip, 1, SkinColor { 0xFF00FF });
    // A green background below makes anything the button still draws visible in the grab.
    f.below->setAutoFillBackground(true);
    QPalette green = f.below->palette();
    green.setColor(QPalette::Window, Qt::green);
    f.below->setPalette(green);
    EXPECT_TRUE(f.button->Shape().isEmpty());
    EXPECT_FALSE(f.button->mask().isEmpty()) << "Qt would take an empty mask for the whole button";
    // The mask must be non-empty and yet lie outside the button, so that nothing of it is shown or
    // clickable.
    EXPECT_TRUE(f.button->mask().intersected(f.button->rect()).isEmpty());
    const QImage shown = f.window.grab().toImage();
    for (const QPoint point : { QPoint(10, 10), QPoint(25, 20), QPoint(39, 29) })
        EXPECT_EQ(shown.pixel(point) | 0xFF000000u, QColor(Qt::green).rgb()) << point.x() << "," << point.y();
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, { 10 + 20, 10 + 5 });
    EXPECT_EQ(f.below->presses, 1);
    EXPECT_TRUE(f.sink.heard.empty());

    // Set up again with a picture of its own: the button is whole again.
    f.button->SetupFromBitmap(Strip(1), 1, 0, SkinColor { 0xFF00FF });
    // A mask equal to the full rectangle shows that the earlier one has been replaced.
    EXPECT_TRUE(f.button->mask().xored(f.button->rect()).isEmpty());
}

TEST(SkinButton, ACheckedPushButtonIgnoresPressesAndAToggleFlipsBeforeItsClick)
{
    // Type 0 is the push button here and type 4 the toggle. A checked push button neither sends a
    // message nor loses its check.
    ButtonFixture push(0, Strip(4), 4);
    push.button->SetCheck(true);
    QTest::mouseClick(push.button, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_TRUE(push.sink.heard.empty());
    EXPECT_TRUE(push.button->GetCheck());

    ButtonFixture toggle(4, Strip(4), 4);
    QTest::mouseClick(toggle.button, Qt::LeftButton, {}, { 5, 5 });
    ASSERT_EQ(toggle.sink.heard.size(), 1u);
    EXPECT_TRUE(toggle.sink.heard[0].checked) << "flipped before the click message";
    QTest::mouseClick(toggle.button, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_FALSE(toggle.button->GetCheck());
}

TEST(SkinButton, SetCheckOnADisabledButtonChangesNothing)
{
    ButtonFixture f(0, Strip(4), 4);
    f.button->setEnabled(false);
    f.button->SetCheck(true);
    EXPECT_FALSE(f.button->GetCheck());
    // The helper functions accept a null button: they do nothing, or return false.
    SetSkinButtonCheck(nullptr, true);
    EXPECT_FALSE(EnableSkinButton(nullptr, true));
    EXPECT_FALSE(ShowSkinButton(nullptr, 5));
}

TEST(SkinButton, AutoRepeatReportsThePressRepeatsFrom1200MsAndTheRelease)
{
    ButtonFixture f(1, Strip(4), 4);
    QTest::mousePress(f.button, Qt::LeftButton, {}, { 5, 5 });
    f.time.Advance(1500);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, { 5, 5 });
    // Advances a second past the release to show that no repeat follows it.
    f.time.Advance(1000);
    // The press reports at once, the first repeat comes after 1200 ms and the next 200 ms later.
    // One more would be due at 1600, but the release at 1500 ends the series. No click message is
    // among them.
    const std::vector<std::pair<MessageId, long long>> expected = { { WM_SKINBUTTON_REPEAT, 0 },
        { WM_SKINBUTTON_REPEAT, 1200 }, { WM_SKINBUTTON_REPEAT, 1400 }, { WM_SKINBUTTON_RELEASE, 1500 } };
    std::vector<std::pair<MessageId, long long>> heard;
    for (const Heard& h : f.sink.heard)
        heard.emplace_back(h.message, h.atMs);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(f.time.Running(), 0);
}

TEST(SkinButton, AHideAfterClickButtonHidesThenClicks)
{
    ButtonFixture f(5, Strip(4), 4);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, { 5, 5 });
    ASSERT_EQ(f.sink.heard.size(), 1u);
    // The button was already hidden when the sink heard the click, not hidden afterwards.
    EXPECT_FALSE(f.sink.heard[0].visible);
    EXPECT_FALSE(f.button->isVisible());
    f.button->PostShow(5);
    EXPECT_FALSE(f.button->isVisible()) << "shown from the event loop, not at once";
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.button->isVisible());
}

TEST(SkinButton, ABlinkingButtonAlternatesEvery500MsAndShowsPressedOnlyWhenChecked)
{
    ButtonFixture f(3, Strip(4), 4);
    std::vector<QRgb> shown;
    // Reads the picture after each half second: the first cell at 500 ms, the second at 1000, then
    // both again.
    for (int step = 0; step < 4; ++step) {
        f.time.Advance(500);
        shown.push_back(f.Shown());
    }
    EXPECT_EQ(shown, (std::vector<QRgb> { kCells[0].rgb(), kCells[1].rgb(), kCells[0].rgb(), kCells[1].rgb() }));
    QTest::mousePress(f.button, Qt::LeftButton, {}, { 5, 5 });
    // The blinking owns the picture, so holding the mouse down does not bring up the pressed cell;
    // the check does.
    EXPECT_NE(f.Shown(), kCells[2].rgb());
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, { 5, 5 });
    f.button->SetCheck(true);
    EXPECT_EQ(f.Shown(), kCells[2].rgb());
}

TEST(SkinButton, WithoutPicturesItIsASmallFramedButton)
{
    ButtonFixture f(0, QImage(), 4);
    EXPECT_EQ(f.button->size(), QSize(16, 16));
    EXPECT_EQ(f.button->ShownPicture(), -1);
    // A file that cannot be loaded leaves the button in the same state as an empty picture.
    f.button->SetupFromFile("/nonexistent.bmp", 4, 0, std::nullopt);
    EXPECT_EQ(f.button->size(), QSize(16, 16));
}

} // namespace
