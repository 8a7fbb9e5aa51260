/*
 * Checks what a skin puts on the screen: font heights, shortened text lines, date and time
 * pictures, digit strips and animated indicators. The lower-level tests call the font, text,
 * format and stepping functions directly. The others build a Painted, which writes a skin and its
 * pictures to a folder, loads them into a layout for its owner window and grabs that window for
 * pixel comparison. Animation is driven by a timer source that the tests advance by hand, so no
 * test waits for real time.
 */
#include "Viewer/skin/qt/SkinDatePictures.h"
#include "Viewer/skin/qt/SkinFont.h"
#include "Viewer/skin/qt/SkinIndicatorStep.h"
#include "Viewer/skin/qt/SkinLayout.h"
#include "Viewer/skin/qt/SkinTextOut.h"

#include "SkinTestSkin.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace skintest;

// The background picture is filled with this one colour, so an area that still equals it has had
// nothing drawn on it.
const QColor kBack(40, 40, 40);

// The owner window as the view is: the layout paints it, date and time
// included.
class PaintedOwner : public QWidget {
public:
    // Not owned. Painted sets it before loading the skin, and it must be set before the first
    // paint, which uses it unchecked.
    CSkinLayout* layout = nullptr;
    QDateTime time;
    bool daylight = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The dialog images include the background, so they have to come first or they would cover
        // the date and time.
        layout->DrawDialogImages(this, painter);
        // A default QDateTime is invalid, so tests that leave the time unset get the dialog images
        // alone.
        if (time.isValid())
            layout->DrawDateTime(this, time, daylight, painter);
    }
};

// The member order matters: the layout is built from services that use the folder and the timers,
// so both must be constructed before it and destroyed after it.
struct Painted {
    SkinFolder folder;
    SteppedSkinTimerSource timers;
    PaintedOwner owner;
    CSkinLayout layout;
    int result = 0;

    explicit Painted(const std::string& body, const std::function<void(const SkinFolder&)>& pictures = {})
        : layout(Services(folder, timers))
    {
        folder.Picture("src.bmp", 20, 20);
        folder.Picture("bg.bmp", 320, 240, kBack);
        if (pictures)
            pictures(folder);
        // All pictures are in the folder by now, including those from the callback, because
        // loading the skin reads the files it names.
        folder.Write("s.xml", Skin("<image><name>MainBG</name><file>bg.bmp</file></image>" + body));
        owner.layout = &layout;
        // The tests expect 1 for a successful load and assert it before they look at any picture.
        result = layout.LoadSkin(&owner, "C:\\skin\\s.xml", 16, -1, -1);
    }
    // Static because it runs in the initializer of the layout, before the object is complete.
    static SkinLayoutServices Services(const SkinFolder& folder, SteppedSkinTimerSource& timers)
    {
        SkinLayoutServices services = folder.Services();
        services.timers = &timers;
        // A fixed locale keeps the expected dates and times the same on every machine.
        services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        return services;
    }
    // One common pixel format lets whole images be compared with ==, which also takes the format
    // into account.
    QImage Shot() { return owner.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The name must match a text of the loaded skin exactly, since the search result is used
    // without a check. The reference points into the layout's own list.
    const SkinTextOut& Text(const std::string& name) const
    {
        const auto& texts = layout.DialogOf(&owner)->texts;
        return *std::find_if(texts.begin(), texts.end(), [&](const SkinTextOut& t) { return t.Name() == name; });
    }
};

QImage Blank(QSize size, QColor color = kBack)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The rect has to lie inside the image: QImage::copy fills whatever is outside with zero pixels,
// which would differ from the background.
QImage Cut(const QImage& image, const QRect& rect)
{
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

// An empty image counts as uniform, so callers need a rect with some area.
bool AllOf(const QImage& image, QColor color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != color)
                return false;
    return true;
}

// The first row from the top holding a pixel unlike `back`; -1 for none.
int FirstInkRow(const QImage& image, QColor back, int from = 0)
{
    for (int y = from; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != back)
                return y;
    return -1;
}

// Builds one skin element. Negative last numbers in `rect` give a width and height instead of a
// corner, so "10,10,-80,-20" is an 80 by 20 box at (10, 10). The text goes into the XML unescaped,
// so it must not hold markup characters.
std::string TextOut(const std::string& name, const std::string& text, const std::string& rect, int size = -12,
    int transparent = 1)
{
    return "<TextOut><name>" + name + "</name><fontname>DejaVu Sans</fontname><fontsize>" + std::to_string(size)
        + "</fontsize><fontcolor>#FFFFFF</fontcolor><bkgndcolor>#000080</bkgndcolor><transparent>"
        + std::to_string(transparent) + "</transparent><rect>" + rect + "</rect><defaultcontent>" + text
        + "</defaultcontent></TextOut>";
}

// A strip of `count` cells of `cell` × `height`, each its own colour.
QImage CellStrip(int count, int cell, int height)
{
    QImage strip(count * cell, height, QImage::Format_RGB32);
    // Hue and brightness both change from cell to cell, so a wrong cell shows up in a comparison.
    // Brightness reaches 250 at k = 16, so 17 cells is the most that stays within 255.
    for (int k = 0; k < count; ++k)
        QPainter(&strip).fillRect(k * cell, 0, cell, height, QColor::fromHsv(k * 360 / count, 200, 90 + 10 * k));
    return strip;
}

TEST(SkinFont, HeightsAreCellOrCharacterHeightsAndTheFamilyIsSansSerif)
{
    // A negative height is the character height and becomes the pixel size directly. A positive
    // one, as below, is the height of the whole cell with ascent and descent, so the pixel size
    // has to come out smaller.
    const QFont character = GdiFont("Arial", -20);
    EXPECT_EQ(character.pixelSize(), 20);
    EXPECT_EQ(character.styleHint(), QFont::SansSerif);
    EXPECT_EQ(character.weight(), QFont::Normal);
    const QFont cell = GdiFont("DejaVu Sans", 20, 700);
    EXPECT_LE(QFontMetrics(cell).height(), 20);
    EXPECT_LT(cell.pixelSize(), 20);
    EXPECT_EQ(cell.weight(), QFont::Bold);
    EXPECT_EQ(GdiFont("Times New Roman", -12, 0, true, 0x10).styleHint(), QFont::Serif);
    // Heights no font has are held to the largest one instead of overflowing when negated.
    EXPECT_EQ(GdiFont("Arial", std::numeric_limits<int>::min()).pixelSize(), 32767);
    EXPECT_LE(GdiFont("Arial", std::numeric_limits<int>::max()).pixelSize(), 32767);
}

TEST(SkinText, LinesShortenToTheBox)
{
    const QFontMetrics metrics(GdiFont("DejaVu Sans", -12));
    const QString text = QStringLiteral("Fast forward x16 while searching");
    // Exactly as wide as "Fast forward", so a line without dots can hold those words and not one
    // character more, while a line with dots must hold fewer.
    const int width = metrics.horizontalAdvance(QStringLiteral("Fast forward"));
    const int oneLine = metrics.height() + 2;
    const int twoLines = 2 * metrics.height();
    // Checks both directions: the line fits the width, and the same line with one more character
    // of `from` would not. The three dots are taken off before the prefix check and put back for
    // the longer candidate. It only suits lines that were really cut, as a complete line has no
    // longer form.
    const auto fitsAndIsLongest = [&](const QString& line, const QString& from, bool ellipsis) {
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        const QString kept = ellipsis ? line.chopped(3) : line;
        EXPECT_TRUE(from.startsWith(kept)) << line.toStdString();
        const QString longer = from.left(kept.size() + 1) + (ellipsis ? QStringLiteral("...") : QString());
        EXPECT_GT(metrics.horizontalAdvance(longer), width) << line.toStdString();
    };

    const QStringList one = SkinTextLines(text, metrics, width, oneLine);
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].endsWith(QStringLiteral("...")));
    fitsAndIsLongest(one[0], text, true);

    const QStringList two = SkinTextLines(text, metrics, width, twoLines);
    ASSERT_EQ(two.size(), 2);
    fitsAndIsLongest(two[0], text, false);
    EXPECT_TRUE(two[1].startsWith(QStringLiteral("-")));
    EXPECT_TRUE(two[1].endsWith(QStringLiteral("...")));
    // The second line continues at the character where the first one stopped, with a hyphen put in
    // front, so its source is "- x16 while searching".
    fitsAndIsLongest(two[1], QStringLiteral("-") + text.mid(two[0].size()), true);

    // The remainder " x16" fits after the hyphen, so the second line ends without dots.
    const QStringList rest = SkinTextLines(QStringLiteral("Fast forward x16"), metrics, width, twoLines);
    EXPECT_EQ(rest, (QStringList { QStringLiteral("Fast forward"), QStringLiteral("- x16") }));

    EXPECT_EQ(SkinTextLines(QStringLiteral("x1"), metrics, width, oneLine), QStringList { QStringLiteral("x1") });
    // Text with its own line break is split there and not shortened, even in a box only 5 pixels
    // wide.
    EXPECT_EQ(SkinTextLines(QStringLiteral("A rather long first line\r\nsecond"), metrics, 5, oneLine),
        (QStringList { QStringLiteral("A rather long first line"), QStringLiteral("second") }));
}

TEST(SkinText, LinesStartAtTheTopOfTheCellFontSizePlusFourApart)
{
    for (const int size : { -14, 16 }) {
        SCOPED_TRACE(size);
        SkinTextOut element;
        int nextTool = 1;
        element.Set(nullptr, nextTool, "Status", SkinRect { 10, 20, 200, 100 }, "");
        element.fontSize = size;
        element.font = GdiFont("DejaVu Sans", size);
        element.fontColor = 0xFFFFFF;
        element.transparent = 1;
        QImage image = Blank({ 220, 120 });
        QPainter painter(&image);
        // The same letter on both lines has its top at the same offset in each cell, so the
        // distance between the ink rows equals the distance between the lines.
        DrawSkinText(painter, element, QStringLiteral("H\r\nH"));
        painter.end();
        const QFontMetrics metrics(element.font);
        const int first = FirstInkRow(image, kBack);
        EXPECT_GE(first, 20);
        EXPECT_LT(first, 20 + metrics.ascent());
        // Starting one ascent lower skips the rest of the first letter, which has no part below
        // the baseline.
        const int second = FirstInkRow(image, kBack, first + metrics.ascent());
        EXPECT_EQ(second - first, std::abs(size) + 4);
    }
}

TEST(SkinText, AnOpaqueTextFillsItsBackground)
{
    SkinTextOut element;
    int nextTool = 1;
    element.Set(nullptr, nextTool, "Status", SkinRect { 0, 0, 100, 30 }, "");
    element.fontSize = -12;
    element.font = GdiFont("DejaVu Sans", -12);
    element.fontColor = 0xFFFFFF;
    element.backColor = 0x800000; // blue, as 0x00BBGGRR
    QImage image = Blank({ 100, 30 });
    QPainter painter(&image);
    DrawSkinText(painter, element, QStringLiteral("Wait"));
    painter.end();
    // `transparent` was not set here, so the background colour is painted, starting in the corner
    // of the box.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0x80));
    // The fill covers the text's own area and not the whole box, so the far corner keeps the old
    // colour.
    EXPECT_EQ(image.pixelColor(99, 29), kBack);
}

TEST(SkinDatePictures, WindowsPicturesBecomeQLocaleFormats)
{
    // Each pair is a Windows picture and the QLocale format expected for it. Both t and tt become
    // AP, overlong runs are cut (hhhh to hh, eight y to four), and gg vanishes but leaves its
    // space. A bare z is quoted because QLocale would read it as milliseconds, and text already in
    // quotes passes unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "hh:mm:ss tt", "hh:mm:ss AP" },
        { "h:mm t", "h:mm AP" },
        { "HH:mm", "HH:mm" },
        { "hhhh:mm:ss", "hh:mm:ss" },
        { "yyyyyyyy-MM-dd", "yyyy-MM-dd" },
        { "yy/M/d", "yy/M/d" },
        { "dddd, MMMM dd, yyyy", "dddd, MMMM dd, yyyy" },
        { "H 'Uhr' mm", "H 'Uhr' mm" },
        { "gg yyyy", " yyyy" },
        { "HH z", "HH 'z'" },
        { "yyyy年M月d日", "yyyy年M月d日" },
        { "H'時'mm'分'", "H'時'mm'分'" },
    };
    for (const auto& [windows, qt] : cases)
        EXPECT_EQ(QtPictureOfWindows(windows).toStdString(), qt) << windows;
}

TEST(SkinDatePictures, TheLayoutsPicturesHaveFourDigitYearsAndTwoDigitHours)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Only the year and hour widths are forced: the month and day stay M and d here, and each
    // locale keeps its order, separators and 12 or 24 hour clock.
    EXPECT_EQ(LayoutDateFormat(us).toStdString(), "M/d/yyyy");
    EXPECT_EQ(LayoutTimeFormat(us).toStdString(), "hh:mm:ss AP");
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(LayoutDateFormat(german).toStdString(), "dd.MM.yyyy");
    EXPECT_EQ(LayoutTimeFormat(german).toStdString(), "HH:mm:ss");
}

TEST(SkinDrawing, DialogImagesAreTheBackgroundAndTheTextsButNotDateOrTime)
{
    // The owner's time stays unset, so DrawDateTime is not called and the shot shows what
    // DrawDialogImages does alone.
    Painted p(TextOut("PlaySpeed", "x16", "10,10,-80,-20") + TextOut("Date", "yyyy", "10,40,-80,-20")
        + TextOut("Time", "HH", "10,70,-80,-20"));
    ASSERT_EQ(p.result, 1) << p.layout.ErrorText();
    const QImage shot = p.Shot();
    EXPECT_FALSE(AllOf(Cut(shot, { 10, 10, 80, 20 }), kBack));
    // These 60 rows cover the boxes of both the date and the time.
    EXPECT_TRUE(AllOf(Cut(shot, { 10, 40, 80, 60 }), kBack));
    EXPECT_TRUE(AllOf(Cut(shot, { 100, 0, 220, 240 }), kBack));

    // The name is found although its case differs, and an empty text leaves the window plain
    // background.
    ASSERT_TRUE(p.layout.SetText(&p.owner, "playspeed", ""));
    EXPECT_TRUE(AllOf(p.Shot(), kBack));

    CSkinLayout unloaded(p.folder.Services());
    QImage image = Blank({ 10, 10 });
    QPainter painter(&image);
    // With no skin loaded there is nothing to draw, and the result says so.
    EXPECT_FALSE(unloaded.DrawDialogImages(&p.owner, painter));
}

TEST(SkinDrawing, DigitStripsShowTheTimeAndTheTextOfThatNameStaysAlone)
{
    const QImage strip = CellStrip(11, 6, 12);
    QImage wider = Blank({ 67, 12 }); // W / 11 is still 6
    QPainter(&wider).drawImage(0, 0, strip);
    // Mirroring reverses the cell colours, so the two strips cannot be mistaken for each other.
    QImage daylightStrip = CellStrip(11, 6, 12).mirrored(true, false);
    Painted p(R"(<image><name>Time</name><file>time.bmp</file><rect>20,100,-67,-12</rect></image>
              <image><name>DSTTime</name><file>dst.bmp</file><rect>20,150,-66,-12</rect></image>)"
            + TextOut("Time", "HH:mm", "20,20,-100,-20") + TextOut("Date", "", "20,60,-100,-20"),
        [&](const SkinFolder& folder) {
            folder.Save("time.bmp", wider);
            folder.Save("dst.bmp", daylightStrip);
        });
    ASSERT_EQ(p.result, 1) << p.layout.ErrorText();
    p.owner.time = QDateTime(QDate(2012, 3, 5), QTime(9, 5, 7));
    // The strip cells for 09:05:07: each digit is its own cell number, and the colon is cell 10.
    const int cells[] = { 0, 9, 10, 0, 5, 10, 0, 7 };

    const QImage shot = p.Shot();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Cut(shot, { 20 + k * 6, 100, 6, 12 }), Cut(strip, { cells[k] * 6, 0, 6, 12 })) << k;
    EXPECT_TRUE(AllOf(Cut(shot, { 20, 150, 66, 12 }), kBack));
    EXPECT_TRUE(AllOf(Cut(shot, { 20, 20, 100, 20 }), kBack)) << "the \"Time\" text is left alone";
    EXPECT_FALSE(AllOf(Cut(shot, { 20, 60, 100, 20 }), kBack)) << "the date is drawn";

    // The same digits must now appear in the daylight strip's place, while the ordinary strip's
    // place goes blank.
    p.owner.daylight = true;
    const QImage daylight = p.Shot();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Cut(daylight, { 20 + k * 6, 150, 6, 12 }), Cut(daylightStrip, { cells[k] * 6, 0, 6, 12 })) << k;
    EXPECT_TRUE(AllOf(Cut(daylight, { 20, 100, 67, 12 }), kBack));
}

TEST(SkinDrawing, TimeTextsUseTheirPictureOrTheLayoutsFormat)
{
    struct Case {
        const char* picture;
        bool daylight;
        const char* shown;
    };
    // An empty picture falls back to the layout's US time format, so 21:05:07 reads "09:05:07 PM".
    // The last case uses the daylight name instead of the ordinary one.
    const Case cases[] = {
        { "", false, "09:05:07 PM" },
        { "HH:mm", false, "21:05" },
        { "hh:mm tt", true, "09:05 PM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string name = c.daylight ? "DSTTime" : "Time";
        Painted p(TextOut(name, c.picture, "20,20,-150,-20") + TextOut("Date", "", "20,60,-150,-20"));
        ASSERT_EQ(p.result, 1) << p.layout.ErrorText();
        p.owner.time = QDateTime(QDate(2012, 3, 5), QTime(21, 5, 7));
        p.owner.daylight = c.daylight;
        const QImage shot = p.Shot();

        // The expected window is drawn with the skin's own text elements on plain background.
        // Comparing the whole window also shows that nothing else was painted.
        QImage expected = Blank(shot.size());
        QPainter painter(&expected);
        DrawSkinText(painter, p.Text(name), QString::fromLatin1(c.shown));
        DrawSkinText(painter, p.Text("Date"), QStringLiteral("3/5/2012"));
        painter.end();
        EXPECT_EQ(shot, expected);
    }
}

TEST(SkinIndicators, PositionsStayInsideTheStripWhateverTheStep)
{
    struct Case {
        IndicatorMotion motion;
        int from;
        int next;
    };
    // Directions 1 and 3 add the step, 2 and 4 subtract it, and the result wraps into the strip of
    // 10: 8 + 3 gives 1, 1 - 3 gives 8, 3 + 25 gives 8, and 2 - 25 gives 7. Without a direction
    // the position counts frames, so 3 of 4 goes to 0. An empty size gives 0.
    const Case cases[] = {
        { { 4, 0, 0, 10, 10 }, 3, 0 },   // frames wrap
        { { 0, 0, 0, 10, 10 }, 0, 0 },   // no frame count: one frame
        { { 1, 3, 1, 10, 10 }, 8, 1 },   // down
        { { 1, 3, 2, 10, 10 }, 1, 8 },   // up
        { { 1, 3, 3, 10, 10 }, 8, 1 },   // right
        { { 1, 3, 4, 10, 10 }, 1, 8 },   // left
        { { 1, 25, 1, 10, 10 }, 3, 8 },  // a step larger than the strip
        { { 1, 30, 2, 10, 10 }, 4, 4 },
        { { 1, -25, 3, 10, 10 }, 2, 7 }, // a negative step
        { { 1, -7, 4, 10, 10 }, 5, 2 },
        { { 4, 0, 0, 0, 10 }, 2, 0 },    // nothing to show
        { { 1, 3, 1, 10, 0 }, 2, 0 },
    };
    for (const Case& c : cases) {
        const int next = NextIndicatorPosition(c.motion, c.from);
        EXPECT_EQ(next, c.next) << c.motion.step << " " << c.motion.direction << " from " << c.from;
    }
    EXPECT_FALSE(IndicatorAnimates({ 4, 0, 0, 0, 10 }));
    EXPECT_FALSE(IndicatorAnimates({ 4, 0, 0, 10, 0 }));
    EXPECT_TRUE(IndicatorAnimates({ 4, 0, 0, 10, 10 }));
    EXPECT_FALSE(IndicatorAnimates({ 0, 0, 0, 10, 10 }));
    // A step with a direction is enough to animate even without a frame count; the line before has
    // neither several frames nor a step.
    EXPECT_TRUE(IndicatorAnimates({ 0, 4, 1, 10, 10 }));
}

TEST(SkinIndicators, FramesStepOnTheTimerAndTogglingTwiceRestores)
{
    const QImage strip = CellStrip(4, 10, 10);
    Painted p(R"(<Indicator><name>Rec</name><file>rec.bmp</file><rect>30,30,-10,-10</rect><count>4</count>
                 <timeinterval>500</timeinterval><tooltip>Recording</tooltip></Indicator>)",
        [&](const SkinFolder& folder) { folder.Save("rec.bmp", strip); });
    ASSERT_EQ(p.result, 1) << p.layout.ErrorText();
    const QRect place(30, 30, 10, 10);
    // Without an initshow entry the indicator is idle after loading: no timer runs and its place
    // is blank.
    EXPECT_EQ(p.timers.Running(), 0);
    EXPECT_TRUE(AllOf(Cut(p.Shot(), place), kBack));

    ASSERT_TRUE(p.layout.ShowIndicator(&p.owner, "REC", 1));
    // The first tick shows frame 0, not 1: a tick draws the current frame and then moves on. After
    // five ticks frame 0 is on screen and the stored position is already 1.
    for (const int frame : { 0, 1, 2, 3, 0 }) {
        p.timers.Advance(500);
        EXPECT_EQ(Cut(p.Shot(), place), Cut(strip, { frame * 10, 0, 10, 10 })) << frame;
    }
    // Taken by reference so that the checks below see the layout's live state.
    const SkinIndicator& indicator = p.layout.DialogOf(&p.owner)->indicators.front();
    EXPECT_TRUE(p.layout.ShowIndicator(&p.owner, "Rec", 1));
    EXPECT_EQ(indicator.position, 1) << "starting a running indicator keeps its place";

    // -1 toggles. Stopping releases the timer and also clears the picture.
    EXPECT_TRUE(p.layout.ShowIndicator(&p.owner, "Rec", -1));
    EXPECT_FALSE(indicator.running);
    EXPECT_EQ(p.timers.Running(), 0);
    EXPECT_TRUE(AllOf(Cut(p.Shot(), place), kBack));
    EXPECT_TRUE(p.layout.ShowIndicator(&p.owner, "Rec", -1));
    EXPECT_TRUE(indicator.running);
    p.timers.Advance(500);
    // Frame 0 shows that a restart begins at the first frame and does not resume from the stored
    // position 1.
    EXPECT_EQ(Cut(p.Shot(), place), Cut(strip, { 0, 0, 10, 10 }));

    EXPECT_FALSE(p.layout.ShowIndicator(&p.owner, "Missing", 1));
}

TEST(SkinIndicators, AnInitiallyRunningIndicatorStartsWithTheDialog)
{
    Painted p(R"(<Indicator><name>Live</name><file>live.bmp</file><rect>0,0,-8,-8</rect><count>2</count>
                 <initshow>1</initshow><timeinterval>100</timeinterval></Indicator>)",
        [](const SkinFolder& folder) { folder.Save("live.bmp", CellStrip(2, 8, 8)); });
    ASSERT_EQ(p.result, 1) << p.layout.ErrorText();
    EXPECT_TRUE(p.layout.DialogOf(&p.owner)->indicators.front().running);
    EXPECT_EQ(p.timers.Running(), 1);
    // Tearing down the dialogs must also stop their timers, or a tick could reach an indicator
    // that no longer exists.
    p.layout.DestroyAll();
    EXPECT_EQ(p.timers.Running(), 0);
}

} // namespace
