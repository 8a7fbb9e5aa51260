// Clarifex's skin builder over small skin files of the test.
#include "Clarifex/skin/SkinBuilder.h"

#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinTimers.h"

#include "SkinTestSkin.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

using skintest::SkinFolder;

// Goes into each skin that Skin builds; a skin without it fails to load, as the failure cases
// show.
constexpr const char* kInit = R"(<init type="Initialize"><SourceImage1>src.bmp</SourceImage1></init>)";

// Puts its arguments into the XML as they are, without escaping. Attributes must come with their
// own quotes, such as initshow="0".
std::string Dialog(const std::string& name, const std::string& body, const std::string& attributes = "")
{
    return "<d type=\"Dialog\" name=\"" + name + "\" " + attributes + ">" + body + "</d>";
}

std::string Skin(const std::string& dialogs)
{
    return std::string("<Skin>") + kInit + dialogs + "</Skin>";
}

// Its picture reads back as Qt::darkGray, which the tests below take as the sign that nothing was
// drawn on that spot.
constexpr const char* kBackground = "<image><name>MainBG</name><file>bg.bmp</file></image>";
constexpr const char* kWords = "<textout><name>OK</name><defaultcontent>Fine</defaultcontent></textout>";

// A builder over a skin of the test with the main dialog loaded.
struct Built {
    // Order matters: folder and timers must exist when the builder's services are put together,
    // and as builder is declared after them and the window, it is destroyed first.
    SkinFolder folder;
    SteppedSkinTimerSource timers;
    QWidget main;
    CSkinBuilder builder;
    int result = 0;
    // The callback adds or replaces pictures of a single test. It runs before the load, which is
    // when the skin's pictures are read.
    explicit Built(const std::string& xml, const std::function<void(const SkinFolder&)>& pictures = {})
        : builder(ServicesOf(folder, timers))
    {
        folder.Picture("src.bmp", 200, 100);
        folder.Picture("bg.bmp", 320, 240);
        folder.Picture("b4.bmp", 120, 20);
        if (pictures)
            pictures(folder);
        folder.Write("I_USA.xml", xml);
        result = builder.LoadSkin(&main, "C:\\skin\\I_USA.xml");
    }
    // Static, because it runs in the initialiser list before the builder exists. The services keep
    // a pointer to timers, so time in these tests moves when Advance is called and not by the
    // clock.
    static SkinLayoutServices ServicesOf(const SkinFolder& folder, SteppedSkinTimerSource& timers)
    {
        SkinLayoutServices services = folder.Services();
        services.timers = &timers;
        return services;
    }
    QImage Shot(QWidget& window)
    {
        // Paints through the builder into an image, so the window need not be on screen. The black
        // fill makes places that were never painted differ from the dark grey background.
        QImage image(window.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        builder.Paint(&window, painter);
        return image;
    }
};

TEST(SkinBuilderLoad, FailuresGiveZeroWithTheirTexts)
{
    struct Case {
        const char* name;
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        { "no Clarifex dialog", Skin(Dialog("Main", kWords)), "" },
        { "no initialize", "<Skin>" + Dialog("Clarifex", kWords) + "</Skin>", "XML File has Invalid Initial data." },
        { "no dialog at all", Skin(""), "XML File has no \"MainView\" Dialog." },
        { "nothing the build handles", Skin(Dialog("Clarifex", "<unknown><a>1</a></unknown>")),
            "Clarifex Dialog\xEB\xA5\xBC \xEC\xB0\xBE\xEC\x9D\x84 \xEC\x88\x98 \xEC\x97\x86\xEC\x9D\x8D\xEB\x8B\x88\xEB\x8B\xA4." },
    };
    for (const Case& c : cases) {
        Built b(c.xml);
        EXPECT_EQ(b.result, 0) << c.name;
        EXPECT_FALSE(b.builder.MainDialogCreated()) << c.name;
        // The text is compared just for the cases that state one.
        if (!c.error.empty()) {
            EXPECT_EQ(b.builder.ErrorText(), c.error) << c.name;
        }
    }
    SkinFolder folder;
    CSkinBuilder builder(folder.Services());
    QWidget main;
    // No file of that name was written, so an unreadable skin must also end in 0.
    EXPECT_EQ(builder.LoadSkin(&main, "C:\\skin\\missing.xml"), 0);
}

TEST(SkinBuilderLoad, TheFirstDialogShowsWhateverItsInitshowAndOthersFollowTheirs)
{
    Built b(Skin(Dialog("Clarifex", kWords, R"(initshow="0" rect="10,20,-300,-200")")
        + Dialog("Save", kWords, R"(initshow="0" rect="5,6,-100,-50")")
        + Dialog("About", kWords, R"(initshow="1" rect="5,6,-100,-50")")));
    // Counts the dialogs loaded, hidden ones included.
    ASSERT_EQ(b.result, 3) << b.builder.ErrorText();
    EXPECT_TRUE(b.main.isVisible());
    EXPECT_EQ(b.main.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(b.main.windowTitle(), "Clarifex");
    const std::pair<const char*, bool> dialogs[] = { { "Save", false }, { "About", true } };
    for (const auto& [name, shown] : dialogs) {
        QDialog window;
        // Shown beforehand, so that finding Save hidden proves that attaching it hid the window.
        window.show();
        ASSERT_TRUE(b.builder.AttachDialog(name, &window)) << name;
        EXPECT_EQ(window.isVisible(), shown) << name;
        EXPECT_EQ(window.windowTitle(), name);
        // The negative numbers in rect="5,6,-100,-50" are a size, not a right and bottom edge.
        EXPECT_EQ(window.size(), QSize(100, 50));
        b.builder.DetachDialog(&window);
    }
    EXPECT_EQ(b.builder.GetDialogName(1), "Save");
    // Indices start at 0 in file order, so 2 is About and 3 is past the end, which gives an empty
    // name and no failure.
    EXPECT_EQ(b.builder.GetDialogName(3), "");
    QWidget stranger;
    stranger.setWindowTitle("mine");
    EXPECT_FALSE(b.builder.AttachDialog("save", &stranger)); // letter case counts
    // A refused attach must leave the window as it was, its title included.
    EXPECT_EQ(stranger.windowTitle(), "mine");
}

TEST(SkinBuilderElements, ButtonIdsSkipNothingAndRadioGroupsCountOnlyMadeButtons)
{
    Built b(Skin(Dialog("Clarifex",
        R"(<slider><name>Seek</name><file>b4.bmp</file><thumbfile>b4.bmp</thumbfile></slider>
           <radio_group><x>1</x>
             <button><name>Gone</name><file>none.bmp</file></button>
             <button><name>Kept</name><file>b4.bmp</file><image_cnt>4</image_cnt><init_pushed>1</init_pushed></button>
           </radio_group>)")));
    // The picture of Gone does not exist. That costs the one button and not the whole dialog.
    ASSERT_EQ(b.result, 1) << b.builder.ErrorText();
    EXPECT_EQ(b.builder.FindButton(&b.main, "Gone"), nullptr);
    CxSkinButton2* kept = b.builder.FindButton(&b.main, "kept");
    ASSERT_NE(kept, nullptr);
    // Kept has the id 6000 although a slider and a button that was never made stand before it in
    // the skin.
    EXPECT_EQ(kept->Id(), 6000);
    EXPECT_EQ(kept->GetRadioGroup(), -1); // no button came before the group: 0 - 1 skipped
    EXPECT_TRUE(kept->GetCheck());
    // The 120 wide picture holds four states side by side, so the button is 120 / 4 = 30 wide.
    EXPECT_EQ(kept->size(), QSize(30, 20));
    CBitmapSliderCtrl* seek = b.builder.FindSlider(&b.main, "Seek");
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->objectName(), "Seek");
    EXPECT_EQ(b.builder.GetRect(&b.main, "Seek").Width(), 0); // sliders are no named rectangles
}

TEST(SkinBuilderElements, TextsAreLookedUpWithoutCaseAndOnlyOnTheGuiThread)
{
    Built b(Skin(Dialog("Clarifex", kWords) + Dialog("Save", "<textout><name>OKS</name><defaultcontent>"
                                                               "\xED\x99\x95\xEC\x9D\xB8</defaultcontent></textout>")));
    ASSERT_EQ(b.result, 2);
    std::string text = "before";
    EXPECT_TRUE(b.builder.GetText(&b.main, "ok", text));
    EXPECT_EQ(text, "Fine");
    // Words belong to the window's own dialog. A failed lookup returns false and leaves the
    // caller's string alone.
    EXPECT_FALSE(b.builder.GetText(&b.main, "OKS", text)); // another dialog's word
    EXPECT_EQ(text, "Fine");
    // Starts true, so the false below must come from GetText.
    bool fromWorker = true;
    std::string workerText = "untouched";
    // Joined at once, so the worker has finished with the captured locals before they are read.
    std::thread([&] { fromWorker = b.builder.GetText(&b.main, "OK", workerText); }).join();
    EXPECT_FALSE(fromWorker);
    EXPECT_EQ(workerText, "untouched");

    // Detached, then attached again: the words come back with the dressing.
    QDialog save;
    ASSERT_TRUE(b.builder.AttachDialog("Save", &save));
    EXPECT_TRUE(b.builder.GetText(&save, "oks", text));
    EXPECT_EQ(text, "\xED\x99\x95\xEC\x9D\xB8");
    b.builder.DetachDialog(&save);
    // The words go with the dressing: after the detach the window is unknown to the lookup.
    EXPECT_FALSE(b.builder.GetText(&save, "OKS", text));
    b.builder.DetachDialog(&save); // twice: nothing to undo
    ASSERT_TRUE(b.builder.AttachDialog("Save", &save));
    EXPECT_TRUE(b.builder.GetText(&save, "OKS", text));
}

TEST(SkinBuilderElements, TextsAreNotPainted)
{
    // Red letters on green over 300 by 200 pixels: if the text were painted, its background alone
    // would show at the sampled points.
    Built b(Skin(Dialog("Clarifex", std::string(kBackground)
        + R"(<textout><name>Big</name><rect>0,0,-300,-200</rect><fontcolor>#FF0000</fontcolor>
             <bkgndcolor>#00FF00</bkgndcolor><defaultcontent>WWWWWWWW</defaultcontent></textout>)")));
    ASSERT_EQ(b.result, 1);
    const QImage shot = b.Shot(b.main);
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(shot.pixel(x, y), QColor(Qt::darkGray).rgb()) << x << "," << y;
    }
}

TEST(SkinBuilderElements, SelectedModeIsOneOfNineCellsAndChLogoIsKept)
{
    Built b(Skin(Dialog("Clarifex", std::string(kBackground)
                + R"(<image><name>SelectedMode</name><file>modes.bmp</file><position>4,5</position></image>
                     <image><name>ChLogo</name><file>logo.bmp</file></image>)")),
        [](const SkinFolder& folder) {
            // Nine cells side by side in 90 pixels make each 10 wide.
            folder.Picture("modes.bmp", 90, 12);
            folder.Picture("logo.bmp", 33, 11);
        });
    ASSERT_EQ(b.result, 1) << b.builder.ErrorText();
    ASSERT_NE(b.builder.SelectedMode(), nullptr);
    EXPECT_EQ(b.builder.SelectedMode()->Rect().Width(), 10);
    EXPECT_EQ(b.builder.SelectedMode()->Rect().left, 4);
    EXPECT_EQ(b.builder.ChannelLogo().Width(), 33);
    b.builder.DetachDialog(&b.main);
    // The detach takes the indicator away with the dressing, so a pointer from SelectedMode must
    // not be kept across it.
    EXPECT_EQ(b.builder.SelectedMode(), nullptr);
}

TEST(SkinBuilderElements, AMaskedBackgroundShapesAFramelessWindow)
{
    QImage shaped(40, 30, QImage::Format_RGB32);
    shaped.fill(Qt::magenta);
    // The painter is a temporary and ends with this statement, so the image is complete when it is
    // saved. Magenta is the mask colour #FF00FF, which leaves the blue part as the window's shape.
    QPainter(&shaped).fillRect(10, 5, 20, 10, Qt::blue);
    Built b(Skin(Dialog("Clarifex", "<image><name>MainBG</name><file>shape.bmp</file><mask>#FF00FF</mask></image>")),
        [&](const SkinFolder& folder) { folder.Save("shape.bmp", shaped); });
    ASSERT_EQ(b.result, 1) << b.builder.ErrorText();
    // The dialog states no rect, so the window takes the size of its background.
    EXPECT_EQ(b.main.size(), QSize(40, 30));
    // The xor holds the points that lie in one region but not in both, so empty means the same
    // shape.
    EXPECT_TRUE(b.main.mask().xored(QRegion(10, 5, 20, 10)).isEmpty());
    EXPECT_TRUE(b.main.windowFlags() & Qt::FramelessWindowHint);
    // Qt hides a widget when its window flags change, so the window must have been shown after it
    // became frameless.
    EXPECT_TRUE(b.main.isVisible());
}

TEST(SkinBuilderElements, ACalendarRectangleMakesTheCalendarThatPassesMovesOn)
{
    // Records the moves that reach the parent, in the parent's own coordinates.
    struct MoveCounter : QWidget {
        int moves = 0;
        QPoint last;
        void mouseMoveEvent(QMouseEvent* event) override
        {
            ++moves;
            last = event->position().toPoint();
        }
    };
    SkinFolder folder;
    folder.Picture("src.bmp", 20, 20);
    folder.Write("I_USA.xml",
        Skin(Dialog("Clarifex", "<rect><name>Calendar</name><rect>30,40,-160,-140</rect></rect>",
                 R"(rect="0,0,-200,-200")")
            + Dialog("Save", "<rect><name>Calendar</name><rect>0,0,-150,-130</rect></rect>")));
    CSkinBuilder builder(folder.Services());
    MoveCounter main;
    main.setMouseTracking(true); // a window hears moves without a button only when it tracks them
    ASSERT_EQ(builder.LoadSkin(&main, "C:\\skin\\I_USA.xml"), 2) << builder.ErrorText();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // QPointer becomes null when the calendar is destroyed, so the replacement can be checked
    // later without touching a dead object.
    QPointer<CMonthCalCtrlX> first = builder.Calendar();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->geometry(), QRect(30, 40, 160, 140));
    EXPECT_EQ(first->SelectedDate(), QDate::currentDate());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 6), QPointF(5, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the counter can be read on the next line.
    QCoreApplication::sendEvent(first, &move);
    EXPECT_EQ(main.moves, 1);
    // The point is moved by the calendar's place in the window: 5 + 30 and 6 + 40.
    EXPECT_EQ(main.last, QPoint(35, 46));

    // The next dressing with a calendar replaces it.
    QDialog save;
    ASSERT_TRUE(builder.AttachDialog("Save", &save));
    // The builder has one calendar at a time: dressing Save destroys the main window's.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(builder.Calendar(), nullptr);
    EXPECT_EQ(builder.Calendar()->parentWidget(), &save);
}

// A picture 10 wide whose row y has the grey y * 10: where a row of the
// indicator shows comes from is read from its colour.
QImage Rows(int height)
{
    QImage image(10, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Keep the height to 26 rows or fewer: row 26 would be 260, which wraps to 4 and no longer
        // names its row.
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgb(y * 10, y * 10, y * 10));
    }
    return image;
}

TEST(SkinBuilderIndicators, AScrollOfOneFrameRunsEvery500MsWithoutASeam)
{
    Built b(Skin(Dialog("Clarifex", std::string(kBackground)
        + R"(<indicator><name>Busy</name><file>rows.bmp</file><rect>50,60,-10,-20</rect><count>1</count>
             <step>4</step><direction>1</direction><timeinterval>0</timeinterval><initshow>1</initshow></indicator>)")),
        [](const SkinFolder& folder) { folder.Save("rows.bmp", Rows(20)); });
    ASSERT_EQ(b.result, 1) << b.builder.ErrorText();
    // initshow="1" starts the indicator during the load, with no SetIndicator call.
    EXPECT_EQ(b.timers.Running(), 1);
    // A timeinterval of 0 falls back to 500 ms. At 499 nothing is drawn yet, and the wait of 1
    // below completes the first interval.
    b.timers.Advance(499);
    EXPECT_EQ(b.Shot(b.main).pixel(52, 60), QColor(Qt::darkGray).rgb());
    // Offsets 0, 4, 8, 12, 16, then 0 again: row r of the picture shows
    // source row (offset + r) mod 20.
    int wait = 1;
    for (const int offset : { 0, 4, 8, 12, 16, 0 }) {
        b.timers.Advance(wait);
        wait = 500;
        const QImage shot = b.Shot(b.main);
        for (int r = 0; r < 20; ++r) {
            // At offset 16 the picture's row 3 shows source row 19 and row 4 shows row 0 again,
            // which is the place where a seam would appear.
            const int row = (offset + r) % 20;
            ASSERT_EQ(qRed(shot.pixel(55, 60 + r)), row * 10) << "offset " << offset << " row " << r;
        }
    }
}

TEST(SkinBuilderIndicators, FramesStartTwiceToggleAndUnknownNames)
{
    QImage frames(30, 10, QImage::Format_RGB32);
    // Frame reds are 20, 70 and 120, all distinct from the 128 of the dark grey background.
    for (int f = 0; f < 3; ++f)
        QPainter(&frames).fillRect(f * 10, 0, 10, 10, QColor(f * 50 + 20, 0, 0));
    Built b(Skin(Dialog("Clarifex", std::string(kBackground)
        + R"(<indicator><name>Rec</name><file>frames.bmp</file><rect>5,5,-10,-10</rect><count>3</count>
             <timeinterval>100</timeinterval></indicator>
             <indicator><name>Empty</name><file>frames.bmp</file><rect>25,5,-10,-10</rect><count>0</count>
             <timeinterval>100</timeinterval></indicator>)")),
        [&](const SkinFolder& folder) { folder.Save("frames.bmp", frames); });
    ASSERT_EQ(b.result, 1) << b.builder.ErrorText();
    const auto shown = [&] { return qRed(b.Shot(b.main).pixel(8, 8)); };
    // This indicator has no initshow, so it must be started by hand. The name is found without
    // regard to case.
    ASSERT_TRUE(b.builder.SetIndicator(&b.main, "REC", 1));
    std::vector<int> seen;
    for (int tick = 0; tick < 4; ++tick) {
        // The first tick shows frame 0, not frame 1, and the fourth wraps back to it.
        b.timers.Advance(100);
        seen.push_back(shown());
        if (tick == 1) {
            // A restart would put 20 in the third place instead of 120.
            ASSERT_TRUE(b.builder.SetIndicator(&b.main, "Rec", 1)); // running already: the frame stays
        }
    }
    EXPECT_EQ(seen, (std::vector<int> { 20, 70, 120, 20 }));
    ASSERT_TRUE(b.builder.SetIndicator(&b.main, "Rec", -1));
    // Stopping also takes the indicator off the picture, and its timer is given back.
    EXPECT_EQ(shown(), qRed(QColor(Qt::darkGray).rgb()));
    EXPECT_EQ(b.timers.Running(), 0);
    EXPECT_FALSE(b.builder.SetIndicator(&b.main, "Nothing", 1));
    // No frames: it runs, but has nothing to step through.
    EXPECT_TRUE(b.builder.SetIndicator(&b.main, "Empty", 1));
    // A count of 0 is accepted by SetIndicator but must start no timer.
    EXPECT_EQ(b.timers.Running(), 0);
    b.timers.Advance(1000);
    EXPECT_EQ(qRed(b.Shot(b.main).pixel(28, 8)), qRed(QColor(Qt::darkGray).rgb()));
}

} // namespace

namespace {

TEST(SkinBuilderSliders, AThumbNotAskedForIsNoFailureAndShowsWhite)
{
    Built b(Skin(Dialog("Clarifex", R"(<slider><name>Seek</name><file>track.bmp</file></slider>)")),
        [](const SkinFolder& folder) { folder.Picture("track.bmp", 100, 12, Qt::darkBlue); });
    ASSERT_EQ(b.result, 1) << b.builder.ErrorText();
    CBitmapSliderCtrl* seek = b.builder.FindSlider(&b.main, "Seek");
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->size(), QSize(100, 12));
    const QImage shot = seek->grab().toImage();
    const QRect thumb = seek->ThumbRect();
    EXPECT_EQ(shot.pixel(thumb.center()), QColor(Qt::white).rgb());
    // The last column lies clear of the thumb, so the white is the thumb's alone and the track is
    // still drawn.
    EXPECT_EQ(shot.pixel(99, 6), QColor(Qt::darkBlue).rgb());

    // The slider is given real file paths here, without the builder's resolver. The cases use the
    // track.bmp written by the skin folder above.
    const QString folder = QString::fromStdString((qarn::test::ProcessFolder() / "skin").string()) + "/";
    struct Case {
        const char* channel;
        const char* thumb;
        bool loads;
    };
    const Case cases[] = { { "track.bmp", "", true }, { "track.bmp", "track.bmp", true },
        { "track.bmp", "none.bmp", false }, { "none.bmp", "", false }, { "", "", false } };
    for (const Case& c : cases) {
        // A new slider for each case, so a picture loaded earlier cannot make a later one pass.
        CBitmapSliderCtrl slider(Qt::Horizontal);
        // Without a name the path stays empty instead of becoming the bare folder. That keeps a
        // thumb not asked for apart from a missing one such as none.bmp, which fails the load.
        const QString channel = *c.channel ? folder + c.channel : QString();
        const QString thumbFile = *c.thumb ? folder + c.thumb : QString();
        EXPECT_EQ(slider.LoadBitmapFiles(channel, thumbFile), c.loads) << c.channel << " " << c.thumb;
    }
}

} // namespace
