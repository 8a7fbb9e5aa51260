/*
 * Exercises the bitmap button and the bitmap slider with synthetic Qt events and judges the
 * outcome by pixels of the grabbed widgets, slider positions and recorded signals. Pictures are
 * plain colours, so one pixel tells which picture was drawn. FakeResource takes the place of
 * resource loading: it turns a few small ids into coloured squares and gives a null image for
 * other ids. The fixtures load the pictures before they place and show the control, and the tests
 * then send events and look at the result.
 */
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

namespace {

QImage Solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QRgb PixelAt(QWidget& widget, QPoint point)
{
    // The alpha byte is forced to opaque so that the value can be compared with QColor::rgb(),
    // which carries alpha 255 for these colours.
    return widget.grab().toImage().pixel(point) | 0xFF000000u;
}

void MoveMouse(QWidget& widget, QPoint point)
{
    // No button is held, so the control sees a plain hover move. sendEvent delivers it before
    // returning, so the new look can be grabbed right away.
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

// Ids 0 and 99 are left out on purpose by the tests: 0 asks for no picture, 99 for one that cannot
// be found.
const std::map<unsigned, QColor> kResources = { { 1, Qt::red }, { 2, Qt::green }, { 3, Qt::gray }, { 4, Qt::blue },
    { 5, Qt::cyan } };

QImage FakeResource(unsigned id)
{
    const auto found = kResources.find(id);
    return found == kResources.end() ? QImage() : Solid(24, 24, found->second);
}

struct TrackLookFixture {
    QWidget parent;
    // The parent widget owns the button and deletes it. The parent has to be declared first
    // because this initializer passes its address.
    CTrackLookButton* button = new CTrackLookButton(&parent);
    TrackLookFixture(unsigned hover = 2)
    {
        parent.resize(100, 100);
        // Red is the normal look, green the hover look and gray the disabled one. Pressed and
        // checked share id 4, so both show blue.
        EXPECT_TRUE(button->LoadBitmaps(1, hover, 3, 4, 4, FakeResource));
        button->MoveWindow(10, 10, 24, 24);
        parent.show();
    }
};

TEST(TrackLookButton, EachStateShowsItsPicture)
{
    TrackLookFixture f;
    CTrackLookButton& b = *f.button;
    EXPECT_EQ(PixelAt(b, { 5, 5 }), QColor(Qt::red).rgb());
    MoveMouse(b, { 5, 5 });
    EXPECT_EQ(PixelAt(b, { 5, 5 }), QColor(Qt::green).rgb());
    QTest::mousePress(&b, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_EQ(PixelAt(b, { 5, 5 }), QColor(Qt::blue).rgb());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_EQ(PixelAt(b, { 5, 5 }), QColor(Qt::red).rgb()) << "no hover look after a click until the next move";
    b.SetCheck(true);
    EXPECT_EQ(PixelAt(b, { 5, 5 }), QColor(Qt::blue).rgb());
    b.SetCheck(false);
    b.setEnabled(false);
    EXPECT_EQ(PixelAt(b, { 5, 5 }), QColor(Qt::gray).rgb());
    b.SetCheck(true);
    EXPECT_FALSE(b.GetCheck()) << "a disabled button keeps its state";
}

TEST(TrackLookButton, WithoutAHoverPictureShowsTheNormalOneUnderTheCursor)
{
    // Id 0 makes the hover picture optional: the fixture still expects loading to succeed, and
    // hovering falls back to red.
    TrackLookFixture f(0);
    MoveMouse(*f.button, { 5, 5 });
    EXPECT_TRUE(f.button->IsHovering());
    EXPECT_EQ(PixelAt(*f.button, { 5, 5 }), QColor(Qt::red).rgb());
}

TEST(TrackLookButton, ACheckedButtonIgnoresPressesUnlessPressableWhenChecked)
{
    TrackLookFixture f;
    QSignalSpy clicks(f.button, &QAbstractButton::clicked);
    f.button->SetCheck(true);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, { 5, 5 });
    EXPECT_EQ(clicks.count(), 0);
    f.button->SetPressableWhenChecked(true);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, { 5, 5 });
    // The first click left the count at 0, so this single signal comes from the click made after
    // the switch.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(f.button->GetCheck()) << "a click never toggles the checked look";
}

TEST(TrackLookButton, LoadingFailsWithoutTheNormalPictureOrAtAMissingOne)
{
    CTrackLookButton button;
    EXPECT_FALSE(button.LoadBitmaps(0, 2, 3, 4, 0, FakeResource));
    // An unknown id other than 0 makes the whole load fail, while the zeros in the next call
    // merely skip optional pictures.
    EXPECT_FALSE(button.LoadBitmaps(1, 99, 3, 4, 0, FakeResource));
    EXPECT_TRUE(button.LoadBitmaps(1, 0, 0, 0, 0, FakeResource));
}

// A parent that records the mouse events it receives.
class RecordingParent : public QWidget {
public:
    std::vector<std::pair<QEvent::Type, QPoint>> events;

protected:
    void mousePressEvent(QMouseEvent* e) override { events.emplace_back(e->type(), e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { events.emplace_back(e->type(), e->position().toPoint()); }
};

struct SliderFixture {
    RecordingParent parent;
    CBitmapSliderCtrl* slider = new CBitmapSliderCtrl(Qt::Horizontal, &parent);
    explicit SliderFixture(bool withThumb = true)
    {
        parent.resize(200, 100);
        // Qt discards moves without a held button for widgets that have no mouse tracking, so the
        // forwarded hover move would never be recorded.
        parent.setMouseTracking(true);
        slider->SetBitmaps(Solid(100, 20, Qt::darkGray), withThumb ? Solid(10, 20, Qt::yellow) : QImage());
        // The channel size comes from the picture, so SetBitmaps has to run before this.
        slider->setGeometry(30, 40, slider->GetChannelWidth(), slider->GetChannelHeight());
        // The 10 pixel thumb has 90 pixels of travel in a 100 pixel channel, so ten positions lie
        // exactly 10 pixels apart.
        slider->setRange(0, 9);
        parent.show();
    }
};

TEST(BitmapSlider, TheThumbPictureFollowsThePosition)
{
    SliderFixture f;
    EXPECT_EQ(f.slider->GetChannelWidth(), 100);
    EXPECT_EQ(f.slider->GetChannelHeight(), 20);
    const std::pair<int, int> cases[] = { { 0, 0 }, { 9, 90 }, { 3, 30 } };
    for (const auto& [value, left] : cases) {
        f.slider->setValue(value);
        EXPECT_EQ(f.slider->ThumbRect(), QRect(left, 0, 10, 20));
        const QImage shot = f.slider->grab().toImage();
        EXPECT_EQ(shot.pixel(left + 5, 10) | 0xFF000000u, QColor(Qt::yellow).rgb()) << value;
        // Half a channel away, wrapped round, is clear of the thumb: for left 90 the probe is at
        // (90 + 50) % 100 = 40.
        EXPECT_EQ(shot.pixel((left + 50) % 100, 10) | 0xFF000000u, QColor(Qt::darkGray).rgb()) << value;
    }
}

TEST(BitmapSlider, AVerticalSliderRunsDownFromItsMinimumForDrawingAndHits)
{
    QWidget parent;
    auto* slider = new CBitmapSliderCtrl(Qt::Vertical, &parent);
    slider->SetBitmaps(Solid(20, 100, Qt::darkGray), Solid(20, 10, Qt::yellow));
    slider->setGeometry(0, 0, 20, 100);
    slider->setRange(0, 9);
    parent.show();
    for (const auto& [value, top] : { std::pair { 0, 0 }, std::pair { 9, 90 }, std::pair { 4, 40 } }) {
        slider->setValue(value);
        EXPECT_EQ(slider->ThumbRect(), QRect(0, top, 20, 10));
        EXPECT_EQ(PixelAt(*slider, { 10, top + 5 }), QColor(Qt::yellow).rgb()) << value;
        EXPECT_EQ(PixelAt(*slider, { 10, (top + 50) % 100 }), QColor(Qt::darkGray).rgb()) << value;
    }
    // At position 6 the thumb covers rows 60 to 69, so a press at 65 must select 6, counted from
    // the top as in the drawing.
    QTest::mousePress(slider, Qt::LeftButton, {}, { 10, 65 });
    EXPECT_EQ(slider->sliderPosition(), 6);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, { 10, 65 });
}

TEST(BitmapSlider, WithoutAThumbPictureTheThumbIsWhite)
{
    SliderFixture f(false);
    f.slider->setValue(9);
    // Position 9 puts the thumb at the right end, over x 90 to 99; x 20 is bare channel.
    EXPECT_EQ(PixelAt(*f.slider, { 95, 10 }), QColor(Qt::white).rgb());
    EXPECT_EQ(PixelAt(*f.slider, { 20, 10 }), QColor(Qt::darkGray).rgb());
}

TEST(BitmapSlider, PressesAndDragsMoveTheThumb)
{
    SliderFixture f;
    QSignalSpy released(f.slider, &QSlider::sliderReleased);
    QTest::mousePress(f.slider, Qt::LeftButton, {}, { 65, 10 });
    EXPECT_EQ(f.slider->sliderPosition(), 6);
    // The test sends no move before this release, so the release position itself must carry the
    // thumb to 9.
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, { 95, 10 });
    EXPECT_EQ(f.slider->value(), 9);
    EXPECT_EQ(released.count(), 1);
}

TEST(BitmapSlider, RightPressesAndMovesReachTheParentAtItsCoordinates)
{
    SliderFixture f;
    QTest::mousePress(f.slider, Qt::RightButton, {}, { 5, 6 });
    MoveMouse(*f.slider, { 7, 8 });
    QTest::mouseRelease(f.slider, Qt::RightButton, {}, { 7, 8 });
    // The parent records presses and moves only, so the release adds no entry.
    ASSERT_EQ(f.parent.events.size(), 2u);
    // The slider sits at (30, 40) in its parent, so (5, 6) arrives as (35, 46).
    EXPECT_EQ(f.parent.events[0], std::make_pair(QEvent::MouseButtonPress, QPoint(35, 46)));
    EXPECT_EQ(f.parent.events[1], std::make_pair(QEvent::MouseMove, QPoint(37, 48)));
}

TEST(BitmapSlider, LoadingNeedsBothPictures)
{
    CBitmapSliderCtrl slider(Qt::Vertical);
    EXPECT_FALSE(slider.LoadBitmaps(1, 0, FakeResource));
    EXPECT_FALSE(slider.LoadBitmaps(1, 99, FakeResource));
    EXPECT_TRUE(slider.LoadBitmaps(1, 2, FakeResource));
    EXPECT_EQ(slider.GetChannelWidth(), 0) << "resources record no channel size";
    // The result is false without a thumb, yet the channel picture is kept, which the next line
    // shows by its height. SliderFixture(false) relies on this.
    EXPECT_FALSE(slider.SetBitmaps(Solid(5, 50, Qt::red), QImage()));
    EXPECT_EQ(slider.GetChannelHeight(), 50);
}

} // namespace
