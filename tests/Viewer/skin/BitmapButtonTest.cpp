/*
 * Tests a four-state picture button by reading single pixels of its rendered image and by
 * recording the messages it sends. ButtonFixture puts the button on a shown parent that is also
 * the notify target, so a test loads pictures, changes state or sends mouse events, and then
 * compares pixels or the parent's list. Pictures come either from the built-in resources or from
 * FakeResource, whose plain colours tell which id is on show.
 */
#include "Viewer/skin/qt/BitmapButtonEx.h"
#include "Viewer/skin/qt/ThreeDColours.h"

#include "Platform/ByteReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using qarn::platform::MessageId;

QImage Solid(QColor color)
{
    QImage image(16, 13, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

const std::map<unsigned, QColor> kFakes = { { 1, Qt::red }, { 2, Qt::green }, { 3, Qt::yellow }, { 4, Qt::blue },
    { 5, Qt::cyan } };

QImage FakeResource(unsigned id)
{
    const auto found = kFakes.find(id);
    // An id outside 1 to 5 yields a null image, which is how the tests make a load fail.
    return found == kFakes.end() ? QImage() : Solid(found->second);
}

QRgb PixelAt(QWidget& widget, QPoint point)
{
    // The alpha byte is forced to 255 so that the result compares equal to qRgb() values whatever
    // format the grab has.
    return widget.grab().toImage().pixel(point) | 0xFF000000u;
}

// The mouse's events as the window system delivers them, one by one.
void Send(QWidget& widget, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(4, 4);
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // carries its own button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

struct ListeningParent : QWidget, BitmapButtonNotifyTarget {
    std::vector<std::pair<MessageId, uintptr_t>> heard;
    void OnBitmapButtonNotify(MessageId message, uintptr_t wParam) override { heard.emplace_back(message, wParam); }
};

struct ButtonFixture {
    ListeningParent parent;
    // Nothing here deletes the button: it is a child of the parent widget and goes with it.
    CBitmapButtonEx* button = new CBitmapButtonEx(&parent);
    ButtonFixture()
    {
        parent.resize(60, 40);
        button->setGeometry(10, 10, 16, 13);
        parent.show();
    }
};

// The bits per pixel a ".bmp" resource is stored with.
int StoredDepth(unsigned id)
{
    QFile file(QStringLiteral(":/skin/bitmaps/%1.bmp").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    qarn::ByteReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
    // In a BMP the bit count is 14 bytes into the info header, which follows a 14-byte file
    // header: 14 + 14 = 28. A file too short for it leaves the reader not Ok and gives 0, as does
    // a file that can't be opened.
    reader.Seek(28);
    const int bits = reader.U16();
    return reader.Ok() ? bits : 0;
}

TEST(BitmapButton, TheBrowsePicturesAreSixteenColoursOfSixteenByThirteen)
{
    for (unsigned id : { 688u, 685u, 681u }) {
        const QImage picture = LoadBitmapResource(id);
        EXPECT_EQ(picture.size(), QSize(16, 13)) << id;
        // The depth is read from the stored bytes because QImage has no 4-bit format, so the
        // loaded picture can't tell it.
        EXPECT_EQ(StoredDepth(id), 4) << id;
    }
}

TEST(BitmapButton, BrowseIdsLoadThreePicturesAndEachStateShowsItsOwn)
{
    ButtonFixture f;
    CBitmapButtonEx& b = *f.button;
    ASSERT_TRUE(b.LoadBitmaps(688, 685, 0, 681));
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Normal), 688u);
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Selected), 685u);
    // Id 0 stands for no picture: the load still succeeds, and the focused button below falls back
    // to the normal one.
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Focus), 0u);
    EXPECT_TRUE(b.PictureOf(CBitmapButtonEx::Focus).isNull());
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Disabled), 681u);

    // The folder's yellow sits at (5, 5) up, one pixel lower right pressed,
    // and is etched in grey when disabled.
    const QRgb folder = qRgb(255, 204, 0);
    b.setFocus();
    EXPECT_EQ(PixelAt(b, { 3, 2 }), qRgb(128, 96, 0)) << "the folder's edge";
    EXPECT_EQ(b.ShownPicture(), CBitmapButtonEx::Normal) << "no focus picture: the normal one";
    EXPECT_EQ(PixelAt(b, { 5, 5 }), folder);
    b.setDown(true);
    EXPECT_EQ(b.ShownPicture(), CBitmapButtonEx::Selected);
    EXPECT_EQ(PixelAt(b, { 3, 2 }), b.palette().color(QPalette::Button).rgb());
    EXPECT_EQ(PixelAt(b, { 6, 6 }), folder);
    b.setDown(false);
    b.setEnabled(false);
    EXPECT_EQ(b.ShownPicture(), CBitmapButtonEx::Disabled);
    EXPECT_NE(PixelAt(b, { 5, 5 }), folder);
}

TEST(BitmapButton, AFailedLoadStopsThereAndKeepsWhatItHeld)
{
    ButtonFixture f;
    CBitmapButtonEx& b = *f.button;
    ASSERT_TRUE(b.LoadBitmaps(1, 2, 3, 4, FakeResource));
    EXPECT_FALSE(b.LoadBitmaps(99, 5, 0, 0, FakeResource)) << "a normal id that names no bitmap";
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Normal), 1u);
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Selected), 2u);
    // Pictures are replaced in the order normal, selected, focus. Id 5 loads and stays, 98 fails,
    // and the focus picture keeps id 3 although id 1 would have loaded. The button therefore holds
    // 5, 2, 3 and shows cyan.
    EXPECT_FALSE(b.LoadBitmaps(5, 98, 1, 0, FakeResource)) << "loading stops at the selected picture";
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Normal), 5u);
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Selected), 2u);
    EXPECT_EQ(b.PictureId(CBitmapButtonEx::Focus), 3u);
    EXPECT_EQ(PixelAt(b, { 3, 3 }), QColor(Qt::cyan).rgb());
    b.FreeBitmaps();
    EXPECT_TRUE(b.PictureOf(CBitmapButtonEx::Normal).isNull());
}

TEST(BitmapButton, APaletteChangeRecoloursTheGreys)
{
    ButtonFixture f;
    CBitmapButtonEx& b = *f.button;
    ASSERT_TRUE(b.LoadBitmaps(688, 685, 0, 681));
    QPalette palette = b.palette();
    palette.setColor(QPalette::Button, QColor(40, 90, 160));
    palette.setColor(QPalette::Dark, QColor(10, 30, 60));
    palette.setColor(QPalette::Midlight, QColor(120, 170, 230));
    // The palette is set on the parent, not on the button, so the new colours must reach the
    // button by inheritance and the pictures must be mapped again after loading.
    f.parent.setPalette(palette);
    // Face inside the frame, shadow on the right, light at the top left,
    // and the folder as drawn.
    const std::pair<QPoint, QRgb> cases[] = { { { 13, 6 }, qRgb(40, 90, 160) }, { { 14, 6 }, qRgb(10, 30, 60) },
        { { 1, 5 }, qRgb(120, 170, 230) }, { { 5, 5 }, qRgb(255, 204, 0) } };
    for (const auto& [at, colour] : cases)
        EXPECT_EQ(PixelAt(b, at), colour) << at.x() << "," << at.y();
}

TEST(BitmapButton, ThreeDMappingKeepsOtherColoursInEveryFormat)
{
    QPalette palette;
    palette.setColor(QPalette::Dark, Qt::darkBlue);
    palette.setColor(QPalette::Button, Qt::blue);
    palette.setColor(QPalette::Midlight, Qt::cyan);
    // Three exact greys take the Dark, Button and Midlight colours in turn. A grey that is off by
    // one in red, and white, must come through unchanged.
    const std::pair<QRgb, QRgb> cases[] = { { qRgb(128, 128, 128), QColor(Qt::darkBlue).rgb() },
        { qRgb(192, 192, 192), QColor(Qt::blue).rgb() }, { qRgb(223, 223, 223), QColor(Qt::cyan).rgb() },
        { qRgb(127, 128, 128), qRgb(127, 128, 128) }, { qRgb(255, 255, 255), qRgb(255, 255, 255) } };
    for (const auto& [from, to] : cases) {
        QImage rgb(2, 1, QImage::Format_RGB32);
        rgb.fill(QColor(from));
        EXPECT_EQ(MapThreeDColours(rgb, palette).pixel(1, 0), to) << std::hex << from;
        // The colour table holds just the tested colour, so here the mapping has to work on an
        // indexed image as well as on direct pixels.
        const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, QList<QRgb> { from });
        EXPECT_EQ(MapThreeDColours(indexed, palette).pixel(1, 0), to) << std::hex << from;
    }
}

TEST(BitmapButton, PressesAndReleasesAreAnnouncedToTheTarget)
{
    ButtonFixture f;
    CBitmapButtonEx& b = *f.button;
    ASSERT_TRUE(b.LoadBitmaps(1, 0, 0, 0, FakeResource));
    QTest::mouseClick(&b, Qt::LeftButton, {}, { 4, 4 });
    EXPECT_TRUE(f.parent.heard.empty()) << "no message set";

    b.SetNotifyMessage(0x4F0);
    Send(b, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(b.IsPressed());
    Send(b, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(b.IsPressed());
    Send(b, QEvent::MouseButtonPress, Qt::LeftButton);
    Send(b, QEvent::MouseButtonRelease, Qt::LeftButton);
    // Qt delivers the second press of a double click as MouseButtonDblClick in place of a press.
    // With the earlier click that makes three left presses and three releases, hence six messages
    // with 1 for down and 0 for up; the right button adds none.
    Send(b, QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_TRUE(b.IsPressed());
    Send(b, QEvent::MouseButtonRelease, Qt::LeftButton);
    Send(b, QEvent::MouseButtonPress, Qt::RightButton);
    Send(b, QEvent::MouseButtonRelease, Qt::RightButton);
    const std::vector<std::pair<MessageId, uintptr_t>> expected = { { 0x4F0, 1 }, { 0x4F0, 0 }, { 0x4F0, 1 },
        { 0x4F0, 0 }, { 0x4F0, 1 }, { 0x4F0, 0 } };
    EXPECT_EQ(f.parent.heard, expected) << "a double click is a press and a release more";

    ListeningParent other;
    b.SetNotifyWindow(&other);
    QTest::mouseClick(&b, Qt::LeftButton, {}, { 4, 4 });
    // One click is a press and a release, and the old target's count must stay at six.
    EXPECT_EQ(other.heard.size(), 2u);
    EXPECT_EQ(f.parent.heard.size(), expected.size());
}

} // namespace
