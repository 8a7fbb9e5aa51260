/*
 * Loads the default skin from the tests' bin folder and checks the window it builds: geometry,
 * control names, pictures, texts and menu, over languages and channel counts. Host plays the main
 * window: it gives CSkinLayout its services, loads a skin file onto itself and paints the layout's
 * images in its paint event. The cut test instead reads the records straight from CSkinManager.
 * The last two tests write screenshots, and the live one goes through PictureRunner to catch the
 * open menu.
 */
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinFolderResolver.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include "Viewer/lang/Language.h"
#include "Viewer/skin/model/SkinManager.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLanguages[] = { "tpe", "chn", "usa", "jpn", "kor", "fra", "rus", "esp", "ger", "ita", "fin",
    "dut", "cz", "dan", "por", "mex" };

// Every button the main view drives by name.
constexpr const char* kViewButtons[] = { "Zoom", "Panorama", "Next", "Mode01", "Mode04", "Mode09", "Mode16", "Search",
    "Search_Event", "Option", "Image_Adjust", "Partial_Save", "CD_Backup", "Print", "Trovix", "Power", "Previous_Time",
    "Next_Time", "Go_Start", "Go_End", "Forward_Play", "Pause", "Backward_Play", "Forward_Step", "Backward_Step",
    "Fast_Forward", "Fast_Backward", "Tools", "CalendarOnOff", "Vindex_ArrowUp", "Vindex_ArrowDown",
    "Vindex_ArrowLeft", "Vindex_ArrowRight", "Calendar_Year_Up", "Calendar_Year_Down", "Calendar_Month_Up",
    "Calendar_Month_Down", "Calendar_Hour_Up", "Calendar_Hour_Down", "Calendar_Min_Up", "Calendar_Min_Down",
    "MuteOn", "MuteOff", "Zoom_Crop", "SearchTime" };
constexpr const char* kViewSliders[] = { "Speed_Slider", "Play_Pos_Slider", "Volume_Slider", "Vindex_SliderChannel",
    "Vindex_SliderTime" };
constexpr const char* kViewTexts[] = { "Date", "Time", "PlaySpeed", "Calendar_Year", "Calendar_Month",
    "Calendar_Hour", "Calendar_Min", "CalendarDate" };

// Opens the menu on screen, keeps the window's picture with the menu over
// it, and closes the menu without a choice.
class PictureRunner : public MenuRunner {
public:
    explicit PictureRunner(QWidget& window) : m_window(window) {}
    // popup() returns at once, so the run has to wait until the menu is exposed before taking its
    // picture. Returning 0 tells the caller that nothing was chosen.
    int Run(QMenu& menu, QPoint topLeft, unsigned) override
    {
        menu.popup(topLeft);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        picture = m_window.grab().toImage();
        // The menu is a window of its own and is missing from the host's grab, so it is painted on
        // top. Its global position less the window's global origin gives its place in the picture.
        QPainter(&picture).drawPixmap(topLeft - m_window.mapToGlobal(QPoint(0, 0)), menu.grab());
        menu.close();
        return 0;
    }
    QImage picture;

private:
    QWidget& m_window;
};

// The main window as the view is: the layout's dialog on it, its background
// painted.
class Host : public QWidget {
public:
    // The runner must be declared before the layout, since members are built in that order and
    // Services() hands out the runner's address while the layout is being built. It also outlives
    // the layout on destruction.
    Host() : runner(*this), layout(Services()) { setWindowFlags(Qt::FramelessWindowHint); }

    SkinLayoutServices Services()
    {
        SkinLayoutServices services;
        services.programPath = "C:\\QarnTech\\Bin\\QarnViewer.exe";
        services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        services.menuRunner = &runner;
        // Skin paths are spelled as Windows paths; the resolver ties that folder to the tests' bin
        // folder so that they lead to real files on the machine running the tests.
        services.resolve = FolderResolver("c:\\qarntech\\bin\\", qarn::test::BinFolder());
        return services;
    }
    int Load(const std::string& language, int channels)
    {
        // Load("usa", 16) asks for c:\qarntech\bin\skin\v_usa.xml with 16 channels. The tests take
        // a result of 1 as success.
        return layout.LoadSkin(this, "c:\\qarntech\\bin\\skin\\v_" + language + ".xml", channels, -1, -1);
    }

    PictureRunner runner;
    CSkinLayout layout;
    QDateTime time; // drawn when valid

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The images go first because they are the background; the date and time must be drawn
        // over them.
        layout.DrawDialogImages(this, painter);
        if (time.isValid())
            layout.DrawDateTime(this, time, false, painter);
    }
};


QRect ToQRect(const SkinRect& r)
{
    // Built from width and height, not from corners: QRect's own right and bottom lie one pixel
    // inside left + width and top + height.
    return QRect(r.left, r.top, r.Width(), r.Height());
}

fs::path ScreenshotFolder()
{
    const fs::path folder = qarn::test::BinFolder().parent_path() / "screenshots" / "skin";
    // An existing folder is no error here, so repeated runs overwrite their pictures.
    fs::create_directories(folder);
    return folder;
}

void Save(QWidget& window, const char* name)
{
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1024, 768));
    EXPECT_TRUE(shot.save(QString::fromStdString((ScreenshotFolder() / name).string())));
}

void Hover(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // The move is sent straight to the widget without a real pointer, and no leave event follows.
    // That lets the screenshot test hover two buttons one after the other and show both.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

TEST(DefaultSkin, EveryLanguageBuildsTheWholeWindowInside1024By768)
{
    const QRect screen(0, 0, 1024, 768);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Host host;
        // A failed ASSERT ends the whole test, so later languages are not tried; the trace above
        // names the one that stopped it.
        ASSERT_EQ(host.Load(language, 16), 1) << host.layout.ErrorText();
        EXPECT_EQ(host.layout.GetMainWidth(), 1024);
        EXPECT_EQ(host.layout.GetMainHeight(), 768);
        EXPECT_EQ(host.geometry(), screen);
        const QRect video = ToQRect(host.layout.GetMainScreenRect());
        EXPECT_FALSE(video.isEmpty());
        EXPECT_TRUE(screen.contains(video));
        EXPECT_FALSE(host.layout.GetRect(&host, "Calendar") == SkinRect {});
        EXPECT_FALSE(host.layout.GetRect(&host, "Filter_Dlg_Pos") == SkinRect {});
        EXPECT_TRUE(screen.contains(ToQRect(host.layout.GetTimeLineRect())));
        for (const char* name : kViewButtons) {
            const CxSkinButton2* button = host.layout.FindButton(&host, name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(screen.contains(button->geometry())) << name;
            // A button over the video area would cover the picture, so the two must stay apart
            // even by a single pixel.
            EXPECT_FALSE(button->geometry().intersects(video)) << name;
            EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        }
        for (const char* name : kViewSliders) {
            const CBitmapSliderCtrl* slider = host.layout.FindControl(&host, name);
            ASSERT_NE(slider, nullptr) << name;
            EXPECT_FALSE(slider->geometry().isEmpty()) << name;
            EXPECT_TRUE(screen.contains(slider->geometry())) << name;
        }
        const SkinDialog& dialog = *host.layout.DialogOf(&host);
        for (const char* name : kViewTexts) {
            EXPECT_TRUE(std::any_of(dialog.texts.begin(), dialog.texts.end(),
                [&](const SkinTextOut& text) { return text.Name() == name && !text.Rect().IsEmpty(); }))
                << name;
        }
        for (const char* name : { "Time", "DSTTime" }) {
            const auto image = std::find_if(dialog.images.begin(), dialog.images.end(),
                [&](const SkinImage& i) { return i.Name() == name; });
            ASSERT_NE(image, dialog.images.end()) << name;
            EXPECT_EQ(image->bitmap.width() % 11, 0) << "eleven equal digit cells";
        }
        EXPECT_EQ(dialog.menuCount, 1);
        EXPECT_EQ(dialog.menuItems.size(), 8u);
        // Only the two mute buttons share a place: the view shows one of them.
        const auto mutePair = [](const std::string& a, const std::string& b) {
            // Both orders are accepted because the pair arrives in whatever order the skin lists
            // the buttons.
            return (a == "MuteOn" && b == "MuteOff") || (a == "MuteOff" && b == "MuteOn");
        };
        for (size_t a = 0; a < dialog.buttons.size(); ++a)
            for (size_t b = a + 1; b < dialog.buttons.size(); ++b)
                if (!mutePair(dialog.buttons[a]->Name(), dialog.buttons[b]->Name())) {
                    EXPECT_FALSE(dialog.buttons[a]->geometry().intersects(dialog.buttons[b]->geometry()))
                        << dialog.buttons[a]->Name() << " / " << dialog.buttons[b]->Name();
                }
        EXPECT_EQ(host.layout.GetSkinString("DisplayFontName", ""), "DejaVu Sans");
    }
}

TEST(DefaultSkin, CutButtonsNameOnePicturesWidthOfTheirSourceStrip)
{
    // The reader widens a cut by the picture count, so the file names one
    // picture; a cut of the whole strip would reach four strips wide.
    CSkinManager manager;
    std::string error;
    ASSERT_TRUE(manager.Load(error, qarn::test::BinFolder() / "skin" / "v_usa.xml", "Main", 32, 0, 0)) << error;
    ASSERT_GT(manager.GetElements("button"), 0);
    const QImage source((qarn::test::BinFolder() / "skin" / "sources.bmp").c_str());
    int cuts = 0;
    for (const SkinButtonRecord& b : manager.Records().buttons) {
        // Index 0 marks a button that isn't cut from a source picture; the count at the end covers
        // the others.
        if (b.sourceIndex == 0)
            continue;
        ++cuts;
        // A button 30 wide with four pictures must have a source cut 120 wide once it is read.
        EXPECT_EQ(b.sourceRect.Width(), b.rect.Width() * b.imageCount) << b.name;
        // The right edge can be checked only if the source picture loads; the width check above
        // doesn't need it.
        if (!source.isNull()) {
            EXPECT_LE(b.sourceRect.right, source.width()) << b.name;
        }
    }
    EXPECT_EQ(cuts, 36);
}

TEST(DefaultSkin, ChannelButtonsFollowTheInstalledChannelCount)
{
    for (int channels : { 4, 8, 16, 32 }) {
        Host host;
        ASSERT_EQ(host.Load("usa", channels), 1);
        int count = 0;
        for (const auto& button : host.layout.DialogOf(&host)->buttons)
            count += button->Name().rfind("Channel", 0) == 0;
        EXPECT_EQ(count, channels);
        char last[16];
        // The number is padded to two digits: 4 gives "Channel04" and 32 gives "Channel32".
        std::snprintf(last, sizeof last, "Channel%02d", channels);
        EXPECT_NE(host.layout.FindButton(&host, last), nullptr) << last;
    }
}

TEST(DefaultSkin, EachButtonShowsADifferentPictureInEachState)
{
    Host host;
    ASSERT_EQ(host.Load("usa", 32), 1);
    for (const auto& button : host.layout.DialogOf(&host)->buttons) {
        CxSkinButton2& b = *button;
        std::vector<QImage> shots;
        shots.push_back(b.grab().toImage());
        Hover(&b);
        shots.push_back(b.grab().toImage());
        b.SetCheck(true);
        shots.push_back(b.grab().toImage());
        // The check is cleared before disabling so that the last shot shows the disabled state and
        // not a checked button that is also disabled. Four shots make six pairs to compare.
        b.SetCheck(false);
        b.setEnabled(false);
        shots.push_back(b.grab().toImage());
        for (size_t i = 0; i < shots.size(); ++i)
            for (size_t j = i + 1; j < shots.size(); ++j)
                EXPECT_NE(shots[i], shots[j]) << b.Name() << " states " << i << " and " << j;
    }
}

TEST(DefaultSkin, TextsComeFromTheLanguageAndFallBackToEnglish)
{
    struct Case {
        const char* language;
        const char* button;
        const char* tooltip;
    };
    // Go_Start in French and Forward_Play in Japanese expect the English text, which covers the
    // fallback. The channel rows also check that the number loses its leading zero.
    const Case cases[] = {
        { "ger", "Forward_Play", "Wiedergabe" },
        { "ger", "Channel03", "Kamera 3" },
        { "fra", "Forward_Play", "Lecture" },
        { "fra", "Go_Start", "Go to start" },
        { "mex", "Pause", "Pausa" },
        { "jpn", "Forward_Play", "Play" },
        { "usa", "Channel12", "Camera 12" },
    };
    for (const Case& c : cases) {
        Host host;
        ASSERT_EQ(host.Load(c.language, 16), 1) << c.language;
        EXPECT_EQ(host.layout.FindButton(&host, c.button)->toolTip().toStdString(), c.tooltip) << c.language;
    }
    Host german;
    ASSERT_EQ(german.Load("ger", 16), 1);
    const auto& items = german.layout.DialogOf(&german)->menuItems;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const SkinSubMenuRecord& item) {
        return item.name == "Power" && item.menuText == "Beenden";
    }));
}

TEST(DefaultSkin, TheLocalesLanguageChoosesItsSkinFile)
{
    const std::pair<const char*, const char*> cases[] = { { "de_DE.UTF-8", "Wiedergabe" }, { "fr_FR", "Lecture" },
        { "ko_KR", "Play" }, { "C", "Play" } };
    for (const auto& [locale, tooltip] : cases) {
        const qarn::lang::UiLanguage language(qarn::lang::LcidOfLocale(locale));
        std::string file = language.FileName(); // as "GER.xml"
        // The skin files are named in small letters, so "GER.xml" becomes "ger.xml" and the path
        // ends in v_ger.xml. Without this a case-sensitive file system wouldn't find the file.
        std::transform(file.begin(), file.end(), file.begin(), ::tolower);
        Host host;
        ASSERT_EQ(host.layout.LoadSkin(&host, "c:\\qarntech\\bin\\skin\\v_" + file, 16, -1, -1), 1) << locale;
        EXPECT_EQ(host.layout.FindButton(&host, "Forward_Play")->toolTip().toStdString(), tooltip) << locale;
    }
}

TEST(DefaultSkin, Screenshots)
{
    Host main;
    ASSERT_EQ(main.Load("usa", 16), 1);
    main.show();
    Save(main, "main.png");

    // The plain picture is already saved, so the same window can now be put into pressed, checked,
    // hovered and disabled states for the second one.
    main.layout.FindButton(&main, "Pause")->setDown(true);
    main.layout.FindButton(&main, "Channel01")->SetCheck(true);
    main.layout.FindButton(&main, "Mode16")->SetCheck(true);
    Hover(main.layout.FindButton(&main, "Zoom"));
    Hover(main.layout.FindButton(&main, "Channel06"));
    for (const char* disabled : { "Print", "Trovix", "CD_Backup", "Channel16" })
        main.layout.FindButton(&main, disabled)->setEnabled(false);
    main.layout.FindControl(&main, "Play_Pos_Slider")->setValue(40);
    Save(main, "main-states.png");

    Host four;
    ASSERT_EQ(four.Load("ger", 4), 1);
    four.show();
    Save(four, "main-4ch.png");
}

TEST(DefaultSkin, LiveScreenshotWithTextsDateTimeAndTheToolsMenuOpen)
{
    Host live;
    ASSERT_EQ(live.Load("usa", 16), 1);
    // Set before the window is shown, since the paint event draws the time only once it is valid.
    // The calendar texts below spell out the same moment.
    live.time = QDateTime(QDate(2012, 3, 5), QTime(9, 5, 7));
    const std::pair<const char*, const char*> texts[] = { { "PlaySpeed", "x4" }, { "Calendar_Year", "2012" },
        { "Calendar_Month", "03" }, { "Calendar_Hour", "09" }, { "Calendar_Min", "05" },
        { "CalendarDate", "Monday, March 5, 2012" } };
    for (const auto& [name, text] : texts)
        ASSERT_TRUE(live.layout.SetText(&live, name, text)) << name;
    live.show();
    // The runner grabs this window and maps its origin to the screen, so the window must be up
    // before the event opens the menu.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live));
    live.layout.FireButtonEvent(&live, live.layout.FindButton(&live, "Tools"), "Tools");
    const QImage& picture = live.runner.picture;
    // The picture is filled while the event runs. If the menu was never opened it is still a null
    // image of size 0 x 0, and the test stops here.
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    EXPECT_TRUE(picture.save(QString::fromStdString((ScreenshotFolder() / "live.png").string())));
}

} // namespace
