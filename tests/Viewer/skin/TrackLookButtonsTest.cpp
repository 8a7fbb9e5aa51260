/*
 * Checks two owner-drawn buttons that act as push, check, three-state or radio buttons, and the
 * regions that give them a shape. Subclass hands a button its style, clicks and moves are sent to
 * it as events, and the result is read from GetCheck, from the current state group or from the
 * pixels of a grab. Radio buttons affect each other through their order in the dialog and their
 * class, so those tests build whole dialogs. Pictures come from fake loaders instead of resources.
 */
#include "Viewer/skin/buttons/ShapeRegion.h"
#include "Viewer/skin/buttons/UIBnTrackLookImgAutoRGN.h"
#include "Viewer/skin/buttons/UIBnTrackLookTXT.h"

#include "SkinScreenshot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using qarn::skin::CheckAfterClick;
using qarn::skin::CwUIObShapeFigure;
using qarn::skin::ShapeList;
using Kind = CwUIObShapeFigure::Kind;

// Added to a style to mark the first control of a radio group.
constexpr uint32_t kGroup = qarn::skin::TrackLookCheckButton::kGroupStyle;

TEST(TrackLookButtons, CheckStateByWholeStoredStyle)
{
    // `before` and `after` are check states around one click. `walk` tells whether the other radio
    // buttons of the group have to be unchecked, which is needed only when a radio goes from 0 to
    // 1.
    struct Case {
        uint16_t style;
        int before;
        int after;
        bool walk;
    };
    const Case cases[] = {
        { 3, 0, 1, false }, { 3, 1, 0, false }, // automatic check box
        { 6, 0, 1, false }, { 6, 1, 2, false }, { 6, 2, 0, false }, // automatic three-state
        { 9, 0, 1, true }, { 9, 1, 1, false }, // automatic radio: a checked one stays, no walk
        { 0, 0, 0, false }, { 2, 0, 0, false }, { 4, 0, 0, false }, // push, check box, radio not automatic
        { 0x0303, 0, 0, false }, { 0x2009, 0, 0, false }, // alignment bits beside the type: no check state
    };
    for (const Case& c : cases) {
        const auto step = CheckAfterClick(c.style, c.before);
        EXPECT_EQ(step.check, c.after) << c.style << " from " << c.before;
        EXPECT_EQ(step.walkGroup, c.walk) << c.style << " from " << c.before;
    }
    // The upper half of the style and the group mark are dropped, and just the 9 is left. The
    // table above compares this stored number as a whole.
    EXPECT_EQ(qarn::skin::StoredButtonStyle(0x50010009u | kGroup), 9);
}

// A move over the button as the window system delivers it.
void Hover(QWidget& button, QPoint at)
{
    // Both button arguments are NoButton, which makes it a plain move and not a drag. It is sent
    // straight to the widget, so the real pointer stays where it is.
    QMouseEvent move(QEvent::MouseMove, at, button.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
}

void Click(QWidget& button)
{
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
    // Lets work that the click has queued finish before the caller looks at the result.
    QApplication::processEvents();
}

TEST(TrackLookButtons, PushTextButtonNeverShowsTheTriangle)
{
    CwUIBnTrackLookTXT button;
    button.setText("Open");
    // The lower half of this style is 0, a push button: the click is signalled but there is no
    // check state to change, so the text stays as set.
    button.Subclass(0x50010000u);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    Click(button);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button.GetCheck(), 0);
    EXPECT_EQ(button.DrawnText(), "Open");

    CwUIBnTrackLookTXT box;
    box.setText("Open");
    // Style 3 is an automatic check box, so one click checks it, and the drawn text gains its
    // prefix.
    box.Subclass(3);
    Click(box);
    EXPECT_EQ(box.DrawnText(), QString::fromUtf8("\xE2\x96\xB6 Open"));
}

// A dialog's controls in tab order, some of them text buttons.
struct RadioDialog {
    QWidget dialog;
    // Plain pointers for lookup by name; the dialog is the parent and deletes the controls.
    std::map<QString, QWidget*> controls;

    // Qt puts a new child at the end of the tab order, so the order of the Add calls is the order
    // in which the radio walk meets the controls.
    template <class Button> Button* Add(const QString& name, uint32_t style, int check)
    {
        auto* button = new Button(&dialog);
        button->setObjectName(name);
        button->Subclass(style);
        button->SetCheck(check);
        controls[name] = button;
        return button;
    }
    int CheckOf(const QString& name) const
    {
        // The cast is unchecked. It holds because Add is what fills the map, and the buttons added
        // here derive from TrackLookCheckButton; another kind of widget may not be put in.
        return static_cast<qarn::skin::TrackLookCheckButton*>(controls.at(name))->GetCheck();
    }
};

TEST(TrackLookButtons, RadioWalkUnchecksItsGroupUpToAnotherClass)
{
    RadioDialog d;
    // All the controls but the clicked one start checked, so each 0 afterwards is the work of the
    // walk.
    d.Add<CqxUIBnTrackLookImgAutoRGN>("imageFirst", 9 | kGroup, 1);
    d.Add<CwUIBnTrackLookTXT>("before", 9, 1);
    auto* clicked = d.Add<CwUIBnTrackLookTXT>("clicked", 9, 0);
    d.Add<CwUIBnTrackLookTXT>("after", 9, 1);
    d.Add<CqxUIBnTrackLookImgAutoRGN>("imageStop", 9, 1);
    d.Add<CwUIBnTrackLookTXT>("beyondStop", 9, 1);
    d.Add<CwUIBnTrackLookTXT>("otherGroup", 9 | kGroup, 1);
    clicked->resize(40, 20);

    Click(*clicked);
    // "before" and "after" share the clicked button's class and are unchecked. "imageFirst" is in
    // the group but of the other class and keeps its check. "imageStop" is of the other class too
    // and ends the walk, so "beyondStop" stays checked, and "otherGroup" begins a new group.
    const std::map<QString, int> expected = { { "imageFirst", 1 }, { "before", 0 }, { "clicked", 1 }, { "after", 0 },
        { "imageStop", 1 }, { "beyondStop", 1 }, { "otherGroup", 1 } };
    for (const auto& [name, check] : expected)
        EXPECT_EQ(d.CheckOf(name), check) << name.toStdString();

    // Clicked again: it stays checked and nobody is messaged.
    static_cast<CwUIBnTrackLookTXT*>(d.controls["before"])->SetCheck(1);
    Click(*clicked);
    EXPECT_EQ(d.CheckOf("clicked"), 1);
    EXPECT_EQ(d.CheckOf("before"), 1);
}

TEST(TrackLookButtons, RadioWalkWrapsInsideItsGroupAndAsksByClass)
{
    RadioDialog d;
    auto* first = d.Add<CqxUIBnTrackLookImgAutoRGN>("first", 9 | kGroup, 0);
    d.Add<CqxUIBnTrackLookImgAutoRGN>("second", 9, 1);
    d.Add<CqxUIBnTrackLookImgAutoRGN>("last", 9, 1);
    // A plain button without check state can also begin a group, by way of its "groupStart"
    // property. It closes the group in front of it, so the walk does not get to "nextGroup".
    auto* push = new QPushButton(&d.dialog);
    push->setProperty("groupStart", true);
    d.Add<CqxUIBnTrackLookImgAutoRGN>("nextGroup", 9, 1);
    first->resize(40, 20);

    Click(*first);
    EXPECT_EQ(d.CheckOf("first"), 1);
    // Here the whole group is of one class, so nothing ends the walk early and both other members
    // are unchecked.
    EXPECT_EQ(d.CheckOf("second"), 0);
    EXPECT_EQ(d.CheckOf("last"), 0);
    EXPECT_EQ(d.CheckOf("nextGroup"), 1);

    // Each class answers only its own query.
    CwUIBnTrackLookTXT text;
    // The two classes use different message numbers and answer with different values. An answer of
    // 0 means the control is not of the class asked for, and that is how a walk can tell the
    // classes apart.
    EXPECT_EQ(text.SendMessage(0x99A), 0x43FF3232u);
    EXPECT_EQ(text.SendMessage(0x9A4), 0u);
    EXPECT_EQ(first->SendMessage(0x9A4), 0x43FF3234u);
    EXPECT_EQ(first->SendMessage(0x99A), 0u);
    // This number belongs to the text class, so the picture button ignores it and stays checked.
    // 0x9A3 below is its own and clears the check.
    first->SendMessage(0x999);
    EXPECT_EQ(first->GetCheck(), 1);
    first->SendMessage(0x9A3);
    EXPECT_EQ(first->GetCheck(), 0);
}

// The pixels of the button's inner rectangle that differ from `fill`, and their bounds.
struct TextPixels {
    QRect bounds;
    std::map<QRgb, int> colours;
};

// Everything that is not the fill colour counts as text, so the caller has to pass the fill of the
// state the button is in at that moment.
TextPixels TextOf(QWidget& button, QColor fill)
{
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    TextPixels found;
    // Starts at 1 and ends one short on both axes, which leaves out the one-pixel border.
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            // The top byte carries no colour in this format, so it is set on both sides before
            // they are compared.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            if (pixel == (fill.rgb() | 0xFF000000u))
                continue;
            // The bounds start empty, and uniting them with one pixel after another grows them to
            // the smallest rectangle around the text.
            found.bounds |= QRect(x, y, 1, 1);
            ++found.colours[pixel];
        }
    }
    return found;
}

// Large and bold, so that the strokes have pixels fully covered in the text colour; thin text
// would be mostly blended edge pixels, and the tests count exact colours.
QFont SolidFont()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(18);
    font.setBold(true);
    return font;
}

TEST(TrackLookButtons, ThreeStateCyclesAndAveragesTheThirdStatesText)
{
    CwUIBnTrackLookTXT button;
    button.setFont(SolidFont());
    button.setText("IIII");
    button.resize(90, 26);
    button.Subclass(6);
    std::vector<int> seen;
    // Four clicks from 0 give 1, 2, 0, 1, and the fifth one below brings the button to the third
    // state.
    for (int i = 0; i < 4; ++i) {
        Click(button);
        seen.push_back(button.GetCheck());
    }
    EXPECT_EQ(seen, (std::vector<int> { 1, 2, 0, 1 }));
    Click(button);
    ASSERT_EQ(button.GetCheck(), 2);
    // The colours below are those of the normal group, so the clicks may not have left the button
    // hovered or pressed.
    ASSERT_EQ(button.CurrentGroup(), CwUIBnTrackLookTXT::Normal);

    // Normal text 115 on fill 230: the third state draws (115 + 230) / 2 = 172.
    TextPixels text = TextOf(button, QColor(230, 230, 230));
    EXPECT_GT(text.colours[qRgb(172, 172, 172)], 20);
    EXPECT_EQ(text.colours.count(qRgb(115, 115, 115)), 0u);
    // Smoothed edges mix the text colour with the lighter fill, so they lie between 172 and 230,
    // and a darker pixel would mean text in another colour.
    for (const auto& [pixel, count] : text.colours)
        EXPECT_GE(qRed(pixel), 172) << std::hex << pixel;
    // The border stays the normal group's.
    EXPECT_EQ(button.grab().toImage().pixel(0, 0) | 0xFF000000u, qRgb(255, 255, 255));

    CwUIBnTrackLookTXT odd;
    odd.SetColours(CwUIBnTrackLookTXT::Normal, { QColor(11, 100, 0), QColor(0, 0, 0), QColor(0, 51, 255) });
    odd.SetCheck(2);
    // The first and third colours are averaged and the second plays no part: (11 + 0) / 2 = 5,
    // (100 + 51) / 2 = 75, (0 + 255) / 2 = 127.
    EXPECT_EQ(odd.DrawnTextColour(), QColor(5, 75, 127)); // each channel truncated
}

TEST(TrackLookButtons, PressedTextMovesTwoPixelsAndColoursComeBack)
{
    QWidget parent;
    auto* button = new CwUIBnTrackLookTXT(&parent);
    button->setFont(SolidFont());
    button->setText("H");
    button->setGeometry(10, 10, 60, 30);
    parent.resize(100, 60);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Measured before the first move, as the reference for the shift that is checked below.
    const TextPixels normal = TextOf(*button, QColor(230, 230, 230));
    Hover(*button, QPoint(5, 5));
    EXPECT_EQ(button->CurrentGroup(), CwUIBnTrackLookTXT::Hover);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->CurrentGroup(), CwUIBnTrackLookTXT::Pressed);
    // The pressed state has a black fill. With the fill of the normal state the whole background
    // would count as text.
    TextPixels pressed = TextOf(*button, QColor(0, 0, 0));
    ASSERT_FALSE(normal.bounds.isEmpty());
    // Position and size are compared apart: the text moves by 2,2 and is neither cut off nor
    // scaled.
    EXPECT_EQ(pressed.bounds.topLeft(), normal.bounds.topLeft() + QPoint(2, 2));
    EXPECT_EQ(pressed.bounds.size(), normal.bounds.size());
    EXPECT_GT(pressed.colours[qRgb(255, 255, 255)], 10);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The pointer is still over the button after the release, so it goes back to Hover; it takes
    // the Leave event below to reach Normal.
    EXPECT_EQ(button->CurrentGroup(), CwUIBnTrackLookTXT::Hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->CurrentGroup(), CwUIBnTrackLookTXT::Normal);
    button->setEnabled(false);
    EXPECT_EQ(button->CurrentGroup(), CwUIBnTrackLookTXT::Disabled);
}

QImage Solid(QColor colour, QSize size = QSize(12, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The loader holds its own copy of the map, so it may outlive the argument. An unknown number
// gives a null image, which stands for a missing resource.
BitmapResourceLoader Fakes(std::map<unsigned, QImage> pictures)
{
    return [pictures](unsigned id) {
        const auto found = pictures.find(id);
        return found == pictures.end() ? QImage() : found->second;
    };
}

TEST(TrackLookButtons, ImageButtonShowsItsStatesAndNothingForAMissingOne)
{
    const auto loader = Fakes({ { 1, Solid(Qt::red) }, { 2, Solid(Qt::green) }, { 3, Solid(Qt::blue) },
        { 4, Solid(Qt::gray) }, { 5, Solid(Qt::yellow) }, { 6, Solid(Qt::cyan) } });
    QWidget parent;
    // The parent is painted black, so black in a grab means that the button drew nothing there.
    parent.setAutoFillBackground(true);
    parent.setPalette(QPalette(Qt::black));
    auto* button = new CqxUIBnTrackLookImgAutoRGN(&parent);
    // There is no picture 9, and without the normal picture the load fails and nothing is shown.
    EXPECT_FALSE(button->LoadBitmaps(9, 2, 3, 4, 0, 0, loader));
    EXPECT_FALSE(button->ShownPicture());

    // The last two numbers are 0, so the checked and third states have no picture; the load still
    // succeeds. The button takes the size of its picture, 12 by 8.
    ASSERT_TRUE(button->LoadBitmaps(1, 2, 3, 4, 0, 0, loader));
    EXPECT_EQ(button->size(), QSize(12, 8));
    // Grabs the parent and not the button, so that what lies behind an undrawn button is visible.
    // 6,4 is the middle of the 12 by 8 picture.
    const auto shownColour = [&] { return parent.grab().toImage().pixel(6, 4) | 0xFF000000u; };
    EXPECT_EQ(shownColour(), QColor(Qt::red).rgb());
    button->SetCheck(1);
    // A state without a picture shows nothing; it does not fall back to the normal picture.
    EXPECT_FALSE(button->ShownPicture());
    EXPECT_EQ(shownColour(), QColor(Qt::black).rgb());

    ASSERT_TRUE(button->LoadBitmaps(1, 2, 3, 4, 5, 6, loader));
    struct Case {
        int check;
        bool enabled;
        CqxUIBnTrackLookImgAutoRGN::Picture shown;
        QColor colour;
    };
    // The last row has check state 2 as well, but the button is disabled, and that picture wins
    // over the one for the check state.
    const Case cases[] = { { 0, true, CqxUIBnTrackLookImgAutoRGN::Normal, Qt::red },
        { 1, true, CqxUIBnTrackLookImgAutoRGN::Checked, Qt::yellow },
        { 2, true, CqxUIBnTrackLookImgAutoRGN::Third, Qt::cyan },
        { 2, false, CqxUIBnTrackLookImgAutoRGN::Disabled, Qt::gray } };
    for (const Case& c : cases) {
        button->SetCheck(c.check);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->ShownPicture(), c.shown) << c.check;
        EXPECT_EQ(shownColour(), c.colour.rgb()) << c.check;
    }
    button->setEnabled(true);
    button->SetCheck(0);
    Hover(*button, QPoint(2, 2));
    EXPECT_EQ(button->ShownPicture(), CqxUIBnTrackLookImgAutoRGN::Hover);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(shownColour(), QColor(Qt::blue).rgb());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(2, 2));
}

// A 6 × 4 picture: white corners around a red body.
QImage Cornered()
{
    QImage image = Solid(Qt::red, QSize(6, 4));
    for (const QPoint corner : { QPoint(0, 0), QPoint(5, 0), QPoint(0, 3), QPoint(5, 3) })
        image.setPixel(corner, qRgb(255, 255, 255));
    return image;
}

TEST(TrackLookButtons, KeyColourRegion)
{
    struct Case {
        uint32_t key;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    // In the first row the white corners are cut away and the body stays. In the last one the red
    // body is cut and the four corners are all that is left. The outside points 6,0 and 0,4 lie
    // just past the 6 by 4 picture.
    const Case cases[] = {
        { 0xFFFFFF, { { 1, 0 }, { 4, 0 }, { 0, 1 }, { 5, 2 }, { 1, 3 } }, { { 0, 0 }, { 5, 0 }, { 0, 3 }, { 5, 3 } } },
        { 0x123456, { { 0, 0 }, { 5, 3 }, { 3, 2 } }, { { 6, 0 }, { 0, 4 } } }, // matches nothing: the whole picture
        { 0xFF0000, { { 0, 0 }, { 5, 3 } }, { { 1, 0 }, { 3, 2 } } }, // the key as the picture stores it (0x00RRGGBB)
    };
    for (const Case& c : cases) {
        const QRegion region = qarn::skin::RegionWithoutKeyColour(Cornered(), c.key);
        for (const QPoint& point : c.inside)
            EXPECT_TRUE(region.contains(point)) << std::hex << c.key << " " << point.x() << "," << point.y();
        for (const QPoint& point : c.outside)
            EXPECT_FALSE(region.contains(point)) << std::hex << c.key << " " << point.x() << "," << point.y();
    }
    // An empty difference means both regions cover the same pixels, which testing single points
    // cannot prove.
    EXPECT_TRUE(qarn::skin::RegionWithoutKeyColour(Cornered(), 0x123456).xored(QRegion(0, 0, 6, 4)).isEmpty());

    // On the button: a click on a cut corner is not a click.
    CqxUIBnTrackLookImgAutoRGN button;
    ASSERT_TRUE(button.LoadBitmaps(1, 0, 0, 0, 0, 0, Fakes({ { 1, Cornered() } })));
    button.SetRegionColour(0xFFFFFF);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // 5,0 is the top right corner, which the white key has cut out of the button; 2,2 below lies
    // in the body.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 0));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 1);
}

// Makes a shape from a QRect. QRect::right() and bottom() name the last pixel inside while the
// figure holds exclusive edges, hence the + 1: a rectangle of 40 by 20 at 0,0 gets right 40 and
// bottom 20. The corner size is set for all kinds, though not all of them use it.
CwUIObShapeFigure Figure(Kind kind, uint8_t mode, QRect rect, std::vector<qarn::skin::ShapePoint> points = {})
{
    CwUIObShapeFigure figure;
    figure.kind = kind;
    figure.mode = mode;
    figure.left = rect.left();
    figure.top = rect.top();
    figure.right = rect.right() + 1;
    figure.bottom = rect.bottom() + 1;
    figure.cornerWidth = 8;
    figure.cornerHeight = 8;
    figure.points = std::move(points);
    return figure;
}

TEST(TrackLookButtons, ShapeRegionsAddAndCutInOrder)
{
    struct Case {
        const char* name;
        ShapeList shapes;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    // Mode 1 adds a shape to the region, and the modes 0 and 2 used here cut it out. In the first
    // case the ellipse spans x 10 to 30: 20,10 is cut, 11,1 lies in the corner of its box and
    // stays, and 40,10 is past the exclusive edge. In the third, the unknown kind would cut the
    // whole triangle away if it were taken for a rectangle.
    const std::vector<Case> cases = {
        { "rectangle less an ellipse",
            { Figure(Kind::Rectangle, 1, { 0, 0, 40, 20 }), Figure(Kind::Ellipse, 2, { 10, 0, 20, 20 }) },
            { { 2, 10 }, { 38, 10 }, { 11, 1 } }, { { 20, 10 }, { 40, 10 } } },
        { "rounded corners", { Figure(Kind::RoundRectangle, 1, { 0, 0, 40, 20 }) }, { { 20, 10 }, { 4, 0 } },
            { { 0, 0 }, { 39, 19 } } },
        { "triangle; an empty polygon and an unknown kind skipped",
            { Figure(Kind::Polygon, 1, {}, { { 0, 0 }, { 20, 0 }, { 0, 20 } }), Figure(Kind::Polygon, 0, {}),
                Figure(static_cast<Kind>(7), 0, { 0, 0, 40, 40 }) },
            { { 2, 2 }, { 15, 2 } }, { { 15, 15 } } },
        { "cut before anything: stays empty", { Figure(Kind::Rectangle, 0, { 0, 0, 10, 10 }) }, {}, { { 5, 5 } } },
    };
    for (const Case& c : cases) {
        const QRegion region = qarn::skin::RegionFromShapes(c.shapes);
        for (const QPoint& point : c.inside)
            EXPECT_TRUE(region.contains(point)) << c.name << " " << point.x() << "," << point.y();
        for (const QPoint& point : c.outside)
            EXPECT_FALSE(region.contains(point)) << c.name << " " << point.x() << "," << point.y();
    }

    QWidget parent;
    parent.setAutoFillBackground(true);
    parent.setPalette(QPalette(Qt::black));
    auto* button = new CqxUIBnTrackLookImgAutoRGN(&parent);
    ASSERT_TRUE(button->LoadBitmaps(1, 0, 0, 0, 0, 0, Fakes({ { 1, Solid(Qt::red, QSize(40, 20)) } })));
    // A null list means no region at all, so the button stays a full rectangle. That differs from
    // an empty list, which is tried further down.
    button->SetShapeRegion(nullptr);
    EXPECT_FALSE(button->WindowRegion());
    const ShapeList ellipse { Figure(Kind::Ellipse, 1, { 0, 0, 40, 20 }) };
    button->SetShapeRegion(&ellipse);
    const QImage shaped = parent.grab().toImage();
    EXPECT_EQ(shaped.pixel(20, 10) | 0xFF000000u, QColor(Qt::red).rgb());
    // The corner lies outside the ellipse, so the black parent shows through.
    EXPECT_EQ(shaped.pixel(0, 0) | 0xFF000000u, QColor(Qt::black).rgb());

    // An empty list hides the whole button and takes no clicks.
    const ShapeList none;
    button->SetShapeRegion(&none);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // The same point was inside the ellipse before.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(parent.grab().toImage().pixel(20, 10) | 0xFF000000u, QColor(Qt::black).rgb());
}

TEST(TrackLookButtons, ShapeFigureCopiesByKind)
{
    // A rectangle at 1,2 that is 3 wide has the exclusive right edge 4. The point is given only to
    // show that this kind does not copy it.
    CwUIObShapeFigure source = Figure(Kind::RoundRectangle, 0, { 1, 2, 3, 4 }, { { 5, 6 } });
    CwUIObShapeFigure copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.kind, Kind::RoundRectangle);
    EXPECT_EQ(copy.mode, 0);
    EXPECT_EQ(copy.right, 4);
    EXPECT_EQ(copy.cornerWidth, 8);
    EXPECT_TRUE(copy.points.empty());

    source.kind = Kind::Polygon;
    CwUIObShapeFigure polygon;
    polygon.CopyFrom(source);
    EXPECT_EQ(polygon.points, source.points);
    // A polygon takes its points and leaves the edges at their default, so `right` is 0 although
    // the source holds 4.
    EXPECT_EQ(polygon.right, 0);

    source.kind = static_cast<Kind>(9);
    CwUIObShapeFigure unknown;
    unknown.CopyFrom(source);
    EXPECT_EQ(unknown.kind, static_cast<Kind>(9));
    // For an unknown kind the kind itself is copied, but neither edges nor points, so such a
    // figure has no extent.
    EXPECT_EQ(unknown.right, 0);
    EXPECT_TRUE(unknown.points.empty());
}

TEST(TrackLookButtons, ToolTipTakesItsColoursOnce)
{
    CqxUIBnTrackLookImgAutoRGN button;
    button.SetToolTip("Search", 0x00E0FFFF, CqxUIBnTrackLookImgAutoRGN::kNoColour);
    EXPECT_EQ(button.toolTip(), "Search");
    EXPECT_EQ(button.ToolTipBkColour(), 0x00E0FFFF);
    EXPECT_EQ(button.ToolTipTextColour(), CqxUIBnTrackLookImgAutoRGN::kNoColour);
    // The number holds red in the low byte and the style sheet wants red first, so 0x00E0FFFF is
    // written as #ffffe0.
    EXPECT_TRUE(button.styleSheet().contains("#ffffe0"));
    button.SetToolTip("Stop", 0x000000FF, 0x00FF0000);
    EXPECT_EQ(button.toolTip(), "Stop");
    // The second call replaces the text but not the colour, because colours are taken from the
    // first call alone. Later changes go through the separate setters, as below.
    EXPECT_EQ(button.ToolTipBkColour(), 0x00E0FFFF);
    button.SetToolTipTextColour(0x00FF0000);
    EXPECT_TRUE(button.styleSheet().contains("#0000ff"));
}

TEST(TrackLookButtons, Screenshot)
{
    QWidget dialog;
    dialog.resize(260, 50);
    dialog.setAutoFillBackground(true);
    dialog.setPalette(QPalette(QColor(60, 60, 80)));
    const char* names[] = { "Normal", "Checked", "Third" };
    for (int i = 0; i < 3; ++i) {
        auto* button = new CwUIBnTrackLookTXT(&dialog);
        button->setText(names[i]);
        // Style 6 is three-state, so the check values 0, 1 and 2 set from the loop counter are all
        // valid.
        button->Subclass(6);
        button->SetCheck(i);
        // A step of 82 is the width of 76 plus a gap of 6. The third button ends at 10 + 164 + 76
        // = 250, inside the 260 of the dialog.
        button->setGeometry(10 + i * 82, 12, 76, 24);
    }
    EXPECT_TRUE(SaveSkinScreenshot(dialog, "buttons-text.png"));
}

} // namespace
