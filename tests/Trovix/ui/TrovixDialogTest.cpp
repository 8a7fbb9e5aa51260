// The search dialog as the operator uses it, offscreen, over a generated
// motion day: a square drawn by dragging over the video window, Search all,
// and the rows held against the day's truth; a row's picture, the zoom.

#include "MotionTruth.h"

#include "Trovix/app/StartCommandLine.h"
#include "Trovix/ui/DlgMsearch.h"
#include "Trovix/ui/FindList.h"
#include "Trovix/ui/TrovixTexts.h"
#include "Trovix/ui/VideoWnd.h"
#include "Trovix/ui/ViewerPassWord.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "Trovix/engine/NorvatSearchDecoder.h"
#include "tools/motionsearch/HeadlessSearch.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QSlider>
#include <QTimeEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace fs = std::filesystem;

namespace trovixtest {
namespace {

using namespace qarn::trovix;

// The frame size of the generated day. It is not the unit of the drawn areas, which are in the 320
// by 240 window.
constexpr int kPictureWidth = 352;
constexpr int kPictureHeight = 288;
// The left half of the 320 by 240 window, as a truth object so that it can be compared with the
// day's objects by WithinArea.
const TruthObject kLeftHalf { 0, {}, 0, 0, 160, 240 };

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, which
// the search test then catches by asking for a least number of objects.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saves what the widget shows under a screenshots folder beside the binaries, making the folder
// when needed. A picture that cannot be written fails the test.
void Screenshot(QWidget& widget, const char* name)
{
    const fs::path folder = qarn::test::BinFolder().parent_path() / "screenshots" / "trovix";
    fs::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
}

// The real decoders, whose decode thread a test can hold before it reads the
// next frame, once a condition on the engine holds: the engine's state then
// stays as it is until the test lets the thread go on.
class GatedDecoders final : public ISearchDecoderFactory {
public:
    // Arms the gate for one hold. The condition runs on the decode thread with the mutex held, so
    // it must not call back into this class, and whatever it refers to must live until the hold
    // has happened.
    void HoldWhen(std::function<bool()> condition)
    {
        std::lock_guard lock(m_mutex);
        m_condition = std::move(condition);
        m_armed = true;
    }
    // Can be polled during a hold, because the waiting decode thread has given up the mutex.
    bool Holding()
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    // Lets a held thread go on. The gate disarmed itself when the hold began, so the thread runs
    // freely until the next HoldWhen; a condition that has not come true yet stays armed.
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }

    std::unique_ptr<ISearchDecoder> Create(const qsf::Guid& guid) override
    {
        auto real = m_real.Create(guid);
        // A format the real factory declines stays declined; anything else is wrapped so that its
        // reads pass the gate.
        return real ? std::make_unique<Decoder>(std::move(real), *this) : nullptr;
    }

private:
    // Forwards to the real decoder and changes one thing: each frame read goes through the gate
    // first. It keeps a reference to the gate, so the factory must outlive the decoders it made.
    class Decoder final : public ISearchDecoder {
    public:
        Decoder(std::unique_ptr<ISearchDecoder> real, GatedDecoders& gate) : m_real(std::move(real)), m_gate(gate) { }
        bool Initialize(const uint8_t* firstChunk, int32_t length, bool fieldCoded, ReadFrame read,
            DeliverPicture deliver, int& width, int& height) override
        {
            // The lambda captures this, which holds as long as the real decoder lives, since this
            // wrapper owns it. The delivery callback is passed on as it is.
            return m_real->Initialize(firstChunk, length, fieldCoded,
                [this, read](uint8_t* buffer, int32_t size) {
                    // Before the read, so that during a hold the next frame has not yet been taken
                    // and the engine's time stands still.
                    m_gate.Pass();
                    return read(buffer, size);
                },
                std::move(deliver), width, height);
        }
        void BeginDecode() override { m_real->BeginDecode(); }
        void ClearBuffer() override { m_real->ClearBuffer(); }

    private:
        std::unique_ptr<ISearchDecoder> m_real;
        GatedDecoders& m_gate;
    };

    void Pass()
    {
        // A look without the lock, so that frames pay next to nothing while no hold is wanted. The
        // flag is checked again under the lock, since it may have changed in between.
        if (!m_armed.load())
            return;
        std::unique_lock lock(m_mutex);
        if (!m_armed || !m_condition())
            return;
        // Disarmed before the wait, so one HoldWhen gives one hold and the frame after the release
        // is not caught again.
        m_armed = false;
        m_holding = true;
        // Gives up the mutex while it waits, which Holding and Release need. The predicate guards
        // against a wake-up that no Release caused.
        m_changed.wait(lock, [this] { return !m_holding; });
    }

    NorvatSearchDecoderFactory m_real;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<bool()> m_condition;
    // Atomic because Pass reads it before taking the lock; the other fields of the hold are
    // touched under the mutex.
    std::atomic<bool> m_armed { false };
    bool m_holding = false;
};

// A search dialog with all it needs, built on a temporary home folder. The dialog is declared
// after the prompter, clock, key store, decoders and activator, so it is destroyed before them.
// The constructor shows the dialog but does not initialize it; tests call Initialize themselves,
// after setting what it should find.
struct DialogRun {
    qarn::test::ScriptedPrompter prompter;
    motionsearch::UnpacedClock clock;
    qarn::platform::KeyStore machine { qarn::platform::Hive::LocalMachine };
    GatedDecoders decoders;
    std::unique_ptr<qarn::com::ComActivator> activator;
    std::unique_ptr<CDlgMsearch> dialog;
    fs::path pdf;
    // The names the dialog proposed for saving, in the order they were asked for.
    std::vector<std::string> savedNames;
    std::string saveExtension = "BMP"; // what the save dialog answers
    fs::path home;
    // The answer to the password question; without a value it is as if none was given.
    std::optional<std::string> password;
    int passwordsAsked = 0;

    explicit DialogRun(const std::vector<std::string>& arguments, fs::path serverFolder = {},
        const fs::path& day = MOTION_DAY_FOLDER, uint32_t lcid = 1033,
        const std::string& programFolder = "C:\\QarnTech\\Bin")
    {
        home = qarn::test::MakeTempFolder("trovix-dialog");
        fs::create_directories(home / "C" / "qarntech" / "bin");
        // Drive C is a folder inside the temporary home, where saved files land, and D is the
        // archive of the chosen day. The map is for the whole process, so it is set and then
        // reloaded for each run, or the drives of an earlier test would remain.
        setenv("QARN_DRIVES", ("C=" + (home / "C").string() + ";D=" + (day / "D").string()).c_str(), 1);
        qarn::platform::Volumes::Instance().Reload();
        // Has to come before the activator, which falls back to this folder when no server folder
        // was given.
        qarn::platform::SetProgramFolder(std::getenv("QARN_BIN_DIR"));
        activator = std::make_unique<qarn::com::ComActivator>(
            machine, serverFolder.empty() ? qarn::platform::ProgramFolder() : serverFolder);
        // The arguments go through the program's own joining and parsing, so a test starts from
        // what would stand on the command line.
        const StartRequest request = ParseStartCommandLine(JoinCommandLine("C:\\QarnTech\\Bin\\Trovix.exe", arguments));
        pdf = home / "printed.pdf";
        // The callbacks below capture this, so the run must stay where it was built as long as the
        // dialog lives.
        dialog = std::make_unique<CDlgMsearch>(MsearchDialogParts { prompter, clock, machine, decoders, *activator,
            request, programFolder, {}, home / "no-headers",
            [this]() -> std::optional<std::string> {
                ++passwordsAsked;
                return password;
            },
            [this](const std::string& name) {
                // Answers at once with a path in the root of drive C and the extension chosen by
                // the test. The second member is true for BMP.
                savedNames.push_back(name);
                return std::optional<SaveImageChoice>(
                    SaveImageChoice { "C:\\" + name + "." + saveExtension, saveExtension == "BMP" });
            },
            lcid });
        dialog->show();
    }

    QWidget& Control(int id) { return *dialog->Control(id); }
    void Click(int id) { QTest::mouseClick(&Control(id), Qt::LeftButton, {}, QPoint(4, 4)); }
};

// Keeps the event loop running while it polls, which a plain sleep would not: what the engine's
// threads post to the dialog is handled here. Returns false when the time runs out.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    return QTest::qWaitFor(done, seconds * 1000);
}

// The main path from start to close: draw an area, search the whole day, compare the rows with the
// truth, then show, play, print, save and zoom. Each part builds on the state the one before it
// left.
TEST(TrovixDialog, SearchAllOverADrawnSquareMatchesTheTruth)
{
    // The digit after the backslash counts cameras from 0, matching channel 0 in the truth file.
    DialogRun run({ "20240105\\0" });
    ASSERT_TRUE(run.dialog->Initialize());
    CVideoWnd& video = run.dialog->VideoWindow();
    // Waits for the first picture and for the controls to be enabled, as mouse input before that
    // would have nothing to act on.
    ASSERT_TRUE(WaitFor([&] { return !video.Picture().Empty() && run.Control(4021).isEnabled(); }, 60));
    EXPECT_EQ(video.Picture().width, kPictureWidth);
    Screenshot(*run.dialog, "start.png");

    // The square over the left half, drawn with the mouse.
    run.Click(4010);
    // At zoom level 0 window pixels are document units, so the press at 1,1 becomes the left edge
    // 1 and the release at 159,239 the bottom edge 239.
    QTest::mousePress(&video, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(&video, QPoint(80, 120));
    QTest::mouseMove(&video, QPoint(159, 239));
    QTest::mouseRelease(&video, Qt::LeftButton, {}, QPoint(159, 239));
    ASSERT_EQ(video.SearchRects().size(), 1u);
    const AreaRect drawn = video.SearchRects().front();
    EXPECT_EQ(drawn.left, 1);
    EXPECT_EQ(drawn.bottom, 239);
    Screenshot(*run.dialog, "area.png");

    // Pins the start and the end of the range to those of the recorded day, so that the whole day
    // is searched.
    run.Click(4026);
    run.Click(4027);
    ASSERT_TRUE(static_cast<QCheckBox&>(run.Control(4026)).isChecked());
    // Switched off, so the search need not show its frames.
    static_cast<QCheckBox&>(run.Control(4020)).setChecked(false);
    run.Click(4001);
    // While the search runs, starting another and closing are blocked and stopping is allowed. The
    // search button coming back is the sign that it has ended.
    EXPECT_FALSE(run.Control(4001).isEnabled());
    EXPECT_FALSE(run.Control(1).isEnabled());
    EXPECT_TRUE(run.Control(4000).isEnabled());
    ASSERT_TRUE(WaitFor([&] { return run.Control(4001).isEnabled(); }, 280));

    std::vector<TruthObject> inside;
    for (const TruthObject& object : ParseTruth(ReadText(fs::path(MOTION_DAY_FOLDER) / "truth.csv"))) {
        // Keeps the objects of the searched camera that lie in the left half; those elsewhere must
        // not show up as rows. The area is in window units and the picture size is passed along to
        // relate the two.
        if (object.channel == 0 && WithinArea(object, kLeftHalf, kPictureWidth, kPictureHeight))
            inside.push_back(object);
    }
    // Guards the ratios below, which would say little over a handful of objects. At 0.95 one miss
    // in twenty is allowed; with fewer than twenty objects a single miss fails, as 18 of 19 is
    // 0.947.
    ASSERT_GE(inside.size(), 5u);
    std::vector<TimeSpan> rows;
    for (const ResultItem& item : run.dialog->Items())
        rows.push_back({ item.start, item.end });
    const Agreement agreement = Compare(rows, inside);
    // Recall asks whether the truth's objects were found, precision whether the rows found were
    // true. Both are needed: reporting too much would keep the first high, reporting too little
    // the second.
    EXPECT_GE(agreement.Recall(), 0.95) << agreement.objectsFound << " of " << agreement.objects;
    EXPECT_GE(agreement.Precision(), 0.95) << agreement.rowsTrue << " of " << agreement.rows;
    auto& list = static_cast<QTreeWidget&>(run.Control(4006));
    ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(rows.size()));
    Screenshot(*run.dialog, "results.png");
    {
        // Rows on the list's green, the room below the rows erased white, grid lines between the cells.
        const QImage shown = list.viewport()->grab().toImage();
        // The points are chosen beside the text: 2 pixels from the left at middle height for the
        // row's colour, 129 from the left for a line between columns, and the row's lowest pixels
        // for the line beneath it.
        const QRect row = list.visualItemRect(list.topLevelItem(0));
        EXPECT_EQ(shown.pixelColor(row.left() + 2, row.center().y()), CFindList::RowColour());
        EXPECT_EQ(shown.pixelColor(row.left() + 129, row.center().y()), CFindList::GridColour());
        EXPECT_EQ(shown.pixelColor(row.left() + 2, row.bottom()), CFindList::GridColour());
        const QRect last = list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 1));
        // Checked just when the rows leave room below them; with a full list the point would be
        // outside the grabbed image.
        if (last.bottom() + 4 < shown.height()) {
            EXPECT_EQ(shown.pixelColor(4, last.bottom() + 4), CFindList::EraseColour());
        }
        // Right of the last column the row's green must stop as well.
        EXPECT_EQ(shown.pixelColor(shown.width() - 3, row.center().y()), CFindList::EraseColour());
    }

    // A row's click shows its start picture and time.
    QTreeWidgetItem* first = list.topLevelItem(0);
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    const QRect place = list.visualItemRect(first);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    // The list is disabled while the row's picture is being fetched. The time is waited for
    // separately, because its text may follow later.
    ASSERT_TRUE(WaitFor([&] { return list.isEnabled(); }, 60));
    auto& time = static_cast<QLineEdit&>(run.Control(4002));
    EXPECT_TRUE(WaitFor([&] { return time.text() == first->text(0); }, 10))
        << time.text().toStdString() << " for " << first->text(0).toStdString();
    {
        // The chosen row takes the highlight; the others stay green.
        const QImage shown = list.viewport()->grab().toImage();
        const QRect row = list.visualItemRect(first);
        EXPECT_EQ(shown.pixelColor(row.left() + 2, row.center().y()), list.palette().color(QPalette::Active, QPalette::Highlight));
        const QRect next = list.visualItemRect(list.topLevelItem(1));
        EXPECT_EQ(shown.pixelColor(next.left() + 2, next.center().y()), CFindList::RowColour());
        Screenshot(*run.dialog, "results-chosen.png");
    }

    // Play the row, pause it, print the picture to a one-page PDF.
    run.Click(4016);
    // During play the search button is off and pause is on; pausing brings the search button back,
    // and printing and saving below work on the picture that stands still.
    EXPECT_FALSE(run.Control(4001).isEnabled());
    EXPECT_TRUE(run.Control(4015).isEnabled());
    run.Click(4015);
    EXPECT_TRUE(run.Control(4001).isEnabled());
    // Queued before the click, since the printer is asked for while the click is handled. The
    // choice names a file, so the page is written there as a PDF.
    run.prompter.AnswerPrinters({ qarn::platform::PrinterChoice { {}, run.pdf.string() } });
    run.Click(4032);
    EXPECT_EQ(run.prompter.Asked().back().kind, qarn::test::ScriptedPrompter::Kind::Printer);
    QFile printed(QString::fromStdString(run.pdf.string()));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray page = printed.readAll();
    EXPECT_TRUE(page.startsWith("%PDF"));
    // The trailing character keeps the /Type /Pages node out of the count.
    EXPECT_EQ(page.count("/Type /Page\n") + page.count("/Type /Page "), 1);

    // Save the paused picture through the image-save object, as BMP and as JPG, and read both back.
    const HeldPicture held = video.Picture();
    // held is a copy taken while paused, so both saved files are compared with the same picture.
    ASSERT_FALSE(held.Empty());
    for (const std::string extension : { "BMP", "JPG" }) {
        run.saveExtension = extension;
        const size_t asked = run.savedNames.size();
        run.Click(4029);
        // One question for a name for each save; asserted because the next line takes the last
        // name.
        ASSERT_EQ(run.savedNames.size(), asked + 1) << extension;
        // The path answered was on drive C, which the run maps to this folder in its home.
        const fs::path file = run.home / "C" / (run.savedNames.back() + "." + extension);
        ASSERT_TRUE(fs::exists(file)) << file;
        QImageReader reader(QString::fromStdString(file.string()));
        EXPECT_EQ(reader.format(), extension == "BMP" ? QByteArray("bmp") : QByteArray("jpeg"));
        const QImage saved = reader.read();
        ASSERT_EQ(saved.size(), QSize(held.width, held.height)) << extension;
        // JPEG loses detail, so the pixels are compared for BMP alone; for JPG the format and the
        // size must do.
        if (extension == "BMP") {
            int differing = 0;
            for (int y = 0; y < held.height; ++y) {
                // The held picture is stored bottom row first while QImage counts from the top:
                // for y = 0 and 288 rows, row 287 is read, at byte 287 * 352 * 3 = 303072. Each
                // pixel is blue, green, red, hence the indices 2, 1, 0 for qRgb.
                const uint8_t* row = held.bgr.data() + size_t(held.height - 1 - y) * size_t(held.width) * 3;
                for (int x = 0; x < held.width; ++x) {
                    if (saved.pixel(x, y) != qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]))
                        ++differing;
                }
            }
            EXPECT_EQ(differing, 0) << "the BMP holds the picture exactly";
        }
    }
    EXPECT_TRUE(run.prompter.MessageTexts().empty());

    // The wheel over the picture zooms while zooming is on.
    run.Click(4034);
    for (int i = 0; i < 6; ++i) {
        const QPoint at = video.mapTo(run.dialog.get(), QPoint(80, 60));
        // The event is sent to the dialog, not to the video window, so its position is first
        // mapped into the dialog. The dialog has to find out by itself that the wheel is over the
        // picture.
        QWheelEvent wheel(at, video.mapToGlobal(QPoint(80, 60)), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(run.dialog.get(), &wheel);
    }
    // Six notches of -120, one level in for each.
    EXPECT_EQ(video.Zoom().Level(), 6);
    Screenshot(*run.dialog, "zoomed.png");
    run.dialog->CloseProgram();
}

TEST(TrovixDialog, StopInsideAMotionWritesItsSpanOnlyWhenLongerThanHalfASecond)
{
    DialogRun run({ "20240105\\0" });
    ASSERT_TRUE(run.dialog->Initialize());
    CVideoWnd& video = run.dialog->VideoWindow();
    ASSERT_TRUE(WaitFor([&] { return !video.Picture().Empty() && run.Control(4021).isEnabled(); }, 60));
    run.Click(4010);
    QTest::mousePress(&video, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(&video, QPoint(159, 239));
    QTest::mouseRelease(&video, Qt::LeftButton, {}, QPoint(159, 239));
    run.Click(4026);
    run.Click(4027);
    // The hold condition below reads the engine on the decode thread, the same thread whose next
    // read would move the engine on.
    CMsearchEngine& engine = run.dialog->Engine();
    auto& list = static_cast<QTreeWidget&>(run.Control(4006));

    // Stop held at a motion that has lasted `age` milliseconds or more (less
    // when `younger`): a row from its start to the stop only past 500 ms.
    struct Case {
        uint32_t age;
        bool younger;
        bool written;
    };
    // The first case catches a motion at most 100 ms old, the second one at least 2000 ms old.
    // Both are well away from the 500 ms limit, so the spacing of the frames cannot tip the
    // outcome.
    for (const Case& c : { Case { 100, true, false }, Case { 2000, false, true } }) {
        run.decoders.HoldWhen([&engine, c] {
            const std::optional<uint32_t> start = engine.PendingSpanStart();
            // No motion is open at this frame, so there is nothing to measure and decoding goes
            // on.
            if (!start)
                return false;
            // Both times are milliseconds since midnight and the motion began at or before the
            // current frame, so the unsigned difference does not wrap.
            const uint32_t age = engine.CurrentTime() - *start;
            return c.younger ? age <= c.age : age >= c.age;
        });
        // Clicked after the gate is armed, so that the first frame that fits cannot slip by.
        run.Click(4001);
        ASSERT_TRUE(WaitFor([&] { return run.decoders.Holding(); }, 60)) << c.age;
        // With the decode thread held, the start and the time read here are still true when Stop
        // is clicked. That allows the exact comparison with the new row further down.
        const std::optional<uint32_t> open = engine.PendingSpanStart();
        ASSERT_TRUE(open.has_value());
        const uint32_t now = engine.CurrentTime();
        // Checks the setup itself: the hold must have caught a span on the intended side of the
        // limit, or the rest would prove nothing.
        EXPECT_EQ(now - *open > 500, c.written) << "the span is " << now - *open << " ms old";
        QCoreApplication::processEvents(); // the rows written before the hold
        const int rows = list.topLevelItemCount();
        // The list and the stored items must be in step before rows are counted.
        ASSERT_EQ(static_cast<size_t>(rows), run.dialog->Items().size());
        // Stop comes before the release, so that the span ends at the held time and not some
        // frames later. It must not wait for the decode thread, which is still held here; such a
        // wait would never end.
        run.Click(4000);
        run.decoders.Release();
        // Lets the dialog handle a row posted to it by the stop, before the rows are counted
        // again.
        QCoreApplication::processEvents();
        EXPECT_EQ(engine.Mode(), SearchMode::Idle);
        // The open motion is closed either way; the limit decides just whether a row is written
        // for it.
        EXPECT_FALSE(engine.PendingSpanStart().has_value());
        EXPECT_TRUE(run.Control(4001).isEnabled());
        if (!c.written) {
            EXPECT_EQ(list.topLevelItemCount(), rows) << c.age;
            continue;
        }
        ASSERT_EQ(list.topLevelItemCount(), rows + 1) << c.age;
        const ResultItem& last = run.dialog->Items().back();
        // The span runs from where the motion began to the frame at which Stop was pressed, not to
        // a later one.
        EXPECT_EQ(last.start, *open);
        EXPECT_EQ(last.end, now);
        // Turns the milliseconds into a time of day for the list's text, which shows whole
        // seconds.
        const QTime end = QTime(0, 0).addMSecs(static_cast<int>(now));
        EXPECT_EQ(list.topLevelItem(rows)->text(1), end.toString("hh : mm : ss"));
    }
    run.dialog->CloseProgram();
}

TEST(TrovixDialog, DayNotFoundSaysSoAndStillCloses)
{
    DialogRun run({ "20240105" }); // eight digits without a backslash: no day
    EXPECT_FALSE(run.dialog->Initialize());
    // Compares the whole list, so a second message would fail the test too.
    EXPECT_EQ(run.prompter.MessageTexts(), (std::vector<std::string> { "Can't find the searched date file." }));
    EXPECT_FALSE(run.dialog->Ready());
    // Although initializing failed, Escape must still close the dialog, or the operator would be
    // stuck with it.
    QTest::keyClick(run.dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(run.dialog->isVisible());
}

TEST(TrovixDialog, SkinOfTheLocaleDressesTheDialog)
{
    // Locale 1031 is German; the other runs use 1033, US English.
    DialogRun run({ "20240105\\0" }, {}, MOTION_DAY_FOLDER, 1031);
    ASSERT_TRUE(run.dialog->Initialize());
    EXPECT_EQ(run.dialog->SkinFile(), "C:\\QarnTech\\Bin\\Skin\\S_GER.xml");
    ASSERT_TRUE(run.dialog->SkinLoaded());
    EXPECT_TRUE(run.prompter.MessageTexts().empty());
    // The language's words, and English where the language has none.
    EXPECT_EQ(static_cast<QAbstractButton&>(run.Control(1)).text(), QString::fromUtf8("Schließen"));
    EXPECT_EQ(static_cast<QAbstractButton&>(run.Control(4000)).text(), "Stopp");
    EXPECT_EQ(static_cast<QAbstractButton&>(run.Control(4001)).text(), "Search All");
    EXPECT_EQ(static_cast<QGroupBox&>(run.Control(1044)).title(), "Suche");
    EXPECT_EQ(run.dialog->SkinText("NoMotion"), "Please draw the search area first.");
    // Dressed by the skin's background picture, and still centred.
    const QImage background(QString::fromStdString(
        (fs::path(std::getenv("QARN_BIN_DIR")) / "skin" / "S_bg_800x600.bmp").string()));
    // Asserted first, so that the points below lie inside the picture and can be compared one to
    // one with the dialog's face.
    ASSERT_EQ(background.size(), QSize(800, 600));
    const QImage face = run.dialog->grab().toImage();
    // Spots where no control covers the background. One moved or enlarged over them would break
    // the comparison just as a missing background would.
    for (const QPoint& at : { QPoint(17, 13), QPoint(2, 2), QPoint(349, 300), QPoint(760, 589) })
        EXPECT_EQ(face.pixel(at), background.pixel(at)) << at.x() << "," << at.y();
    EXPECT_EQ(run.dialog->size(), QSize(800, 600));
    EXPECT_FALSE(run.dialog->windowIcon().isNull());
    Screenshot(*run.dialog, "skin-ger.png");
    run.dialog->CloseProgram();
}

TEST(TrovixDialog, MissingSkinSaysSoAndCloses)
{
    // A program folder without the skin files.
    DialogRun run({ "20240105\\0" }, {}, MOTION_DAY_FOLDER, 1033, "C:\\Elsewhere");
    EXPECT_FALSE(run.dialog->Initialize());
    const auto asked = run.prompter.Asked();
    // Exactly one message, and asserted because the lines below look into it.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "XML Skin File loading failure");
    EXPECT_EQ(asked[0].caption, "Trovix");
    // The style is a set of flags, so the icon is tested with a mask and not by equality.
    EXPECT_TRUE(asked[0].style & qarn::platform::MB_ICONERROR);
    EXPECT_FALSE(run.dialog->Ready());
    EXPECT_FALSE(run.dialog->isVisible());
    // The posted close ends the dialog and its threads.
    EXPECT_TRUE(WaitFor([&] { return run.dialog->result() == QDialog::Accepted; }, 10));
}

TEST(TrovixDialog, SearchRangeCases)
{
    DialogRun run({ "20240105\\0" });
    ASSERT_TRUE(run.dialog->Initialize());
    CVideoWnd& video = run.dialog->VideoWindow();
    ASSERT_TRUE(WaitFor([&] { return run.Control(4021).isEnabled(); }, 60));
    auto& start = static_cast<QTimeEdit&>(run.Control(4003));
    auto& end = static_cast<QTimeEdit&>(run.Control(4004));
    // Read before the cases change the pickers; pinning has to bring these very values back.
    const QTime dayStart = start.time();
    const QTime dayEnd = end.time();
    run.Click(4011); // one block, so that a search may run without showing its frames
    QTest::mouseClick(&video, Qt::LeftButton, {}, QPoint(40, 40));
    static_cast<QCheckBox&>(run.Control(4020)).setChecked(false);

    struct Case {
        QTime start, end;
        const char* message; // nothing: the search runs
    };
    // An equal or reversed range is refused as wrong, one wholly before or after the recording as
    // having no file. The last one merely starts too early. The day's first picture is at 9:00:20,
    // so from 8:00:00 to 9:00:40 there remain about 20 seconds to search.
    const Case cases[] = {
        { QTime(9, 10, 0), QTime(9, 10, 0), "Set the wrong search time." },
        { QTime(9, 20, 0), QTime(9, 10, 0), "Set the wrong search time." },
        { QTime(8, 0, 0), QTime(8, 30, 0), "Can't find the searched file for start time." },
        { QTime(11, 0, 0), QTime(12, 0, 0), "Can't find the searched file for start time." },
        { QTime(8, 0, 0), QTime(9, 0, 40), nullptr }, // cut to the day's start
    };
    for (const Case& c : cases) {
        start.setTime(c.start);
        end.setTime(c.end);
        // The prompter keeps all messages of the run, so each case is measured from the count
        // before its click.
        const size_t asked = run.prompter.MessageTexts().size();
        run.Click(4001);
        const auto texts = run.prompter.MessageTexts();
        if (c.message) {
            ASSERT_EQ(texts.size(), asked + 1) << c.start.toString().toStdString();
            EXPECT_EQ(texts.back(), c.message);
            EXPECT_TRUE(run.Control(4001).isEnabled());
        } else {
            EXPECT_EQ(texts.size(), asked);
            EXPECT_FALSE(run.Control(4001).isEnabled());
            // The list takes no clicks while the search runs.
            EXPECT_FALSE(run.Control(4006).isEnabled());
            // The search has to end before the next case sets new times and clicks again.
            ASSERT_TRUE(WaitFor([&] { return run.Control(4001).isEnabled(); }, 120));
        }
    }

    // Pinning: the picker shows the day's end and is disabled; unpinned it keeps its value.
    end.setTime(QTime(9, 5, 0));
    run.Click(4027);
    EXPECT_FALSE(end.isEnabled());
    EXPECT_EQ(end.time(), dayEnd);
    run.Click(4027);
    EXPECT_TRUE(end.isEnabled());
    EXPECT_EQ(end.time(), dayEnd);
    run.Click(4026);
    EXPECT_EQ(start.time(), dayStart);

    // Typing into the sensitivity edit moves nothing; the slider rewrites the edit.
    auto& sensitivity = static_cast<QLineEdit&>(run.Control(4024));
    // The slider still stands at 100 after 37 was typed, while setting it to 60 rewrites the text:
    // changes go from slider to edit and not back.
    auto& slider = static_cast<QSlider&>(run.Control(4025));
    sensitivity.clear();
    QTest::keyClicks(&sensitivity, "37");
    EXPECT_EQ(slider.value(), 100);
    slider.setValue(60);
    EXPECT_EQ(sensitivity.text(), "60");
}

TEST(TrovixDialog, SaveWithoutTheImageObjectSaysSo)
{
    // No server registered in this folder: the object cannot be made.
    DialogRun run({ "20240105\\0" }, qarn::test::MakeTempFolder("no-servers"));
    ASSERT_TRUE(run.dialog->Initialize());
    ASSERT_TRUE(WaitFor([&] { return !run.dialog->VideoWindow().Picture().Empty() && run.Control(4021).isEnabled(); }, 60));
    run.Click(4029);
    // Both messages are waited for, the object's own and then the general one, before the exact
    // list is compared.
    ASSERT_TRUE(WaitFor([&] { return run.prompter.MessageTexts().size() >= 2; }, 10));
    EXPECT_EQ(run.prompter.MessageTexts(), (std::vector<std::string> { "Image Save COM object creation failure !",
                                               "Your task has been failed. Please try again." }));
    // The name was asked for once although nothing could be saved, and the failure did not bring
    // the question up again.
    ASSERT_EQ(run.savedNames.size(), 1u);
    // The milliseconds are not fixed, so the length is compared in full but the text only up to
    // the point after the seconds, 16 characters.
    EXPECT_EQ(run.savedNames[0].size(), std::string("20240105-090020.000-01").size());
    EXPECT_EQ(run.savedNames[0].substr(0, 16), "20240105-090020.");
}

// The sample archive: camera 1 opens at its first picture and date; the
// protected camera asks for its password once.
TEST(TrovixDialog, SampleCamerasAndTheProtectedOne)
{
    {
        // Kept in a block of its own, so this dialog is gone before the second run maps the drives
        // anew.
        DialogRun run({ "20240105\\0" }, {}, SAMPLE_DAY_FOLDER);
        ASSERT_TRUE(run.dialog->Initialize());
        ASSERT_TRUE(WaitFor([&] { return !run.dialog->VideoWindow().Picture().Empty() && run.Control(4021).isEnabled(); }, 60));
        ASSERT_TRUE(WaitFor([&] { return static_cast<QLabel&>(run.Control(4030)).text() == "2024 - 01 - 05"; }, 10));
        // Index 0 on the command line is shown as camera 1.
        EXPECT_EQ(static_cast<QLineEdit&>(run.Control(4031)).text(), " 1.Camera");
        // The day's first recorded second, and the picture shown is of it.
        const QTime first = static_cast<QTimeEdit&>(run.Control(4003)).time();
        // Allows any start within the first minute after nine. The picker's value is then the
        // measure for the picture's time, so the test does not fix the second.
        EXPECT_EQ(first.hour(), 9);
        EXPECT_LT(first.minute(), 1);
        EXPECT_TRUE(WaitFor([&] {
            return static_cast<QLineEdit&>(run.Control(4002)).text() == first.toString("hh : mm : ss");
        }, 10)) << static_cast<QLineEdit&>(run.Control(4002)).text().toStdString();
        // An open camera must not ask for a password.
        EXPECT_EQ(run.passwordsAsked, 0);
    }
    DialogRun run({ "20240105\\2" }, {}, SAMPLE_DAY_FOLDER);
    // Set before Initialize, so that the answer is ready whenever the question comes.
    run.password = "1234";
    ASSERT_TRUE(run.dialog->Initialize());
    ASSERT_TRUE(WaitFor([&] { return !run.dialog->VideoWindow().Picture().Empty() && run.Control(4021).isEnabled(); }, 60));
    // Asked once for the whole opening, and without a message the answer was accepted.
    EXPECT_EQ(run.passwordsAsked, 1);
    EXPECT_TRUE(run.prompter.MessageTexts().empty());

    // The dialog the program shows for it, and the daylight question's words.
    CViewerPassWord password(run.dialog.get(), {});
    password.show();
    QTest::keyClicks(password.PasswordEdit(), "1234");
    Screenshot(password, "password.png");
    // Shown for its screenshot alone; nobody answers it, so it is shown without waiting for a
    // reply.
    QMessageBox daylight(QMessageBox::Question, "Confirm", kDaylightQuestion, QMessageBox::Yes | QMessageBox::No);
    daylight.show();
    Screenshot(daylight, "daylight.png");
}

TEST(TrovixDialog, ScanProgressHoldsAHundredForHalfASecond)
{
    // Initialize is not called here, so no scan of the dialog's own can get in the way of the two
    // calls below.
    DialogRun run({ "20240105" });
    // As the reader thread reports a scan that reaches its time at once.
    std::thread reader([&] {
        // Reported and closed with nothing in between, so without a minimum showing time the
        // operator would never see the progress.
        run.dialog->ShowScanProgress(100);
        run.dialog->CloseScanProgress();
    });
    // The join runs no events, so it would hang if either call waited for the dialog's thread.
    // They have to hand their work over and return.
    reader.join();
    // The widget appears once the events left by the reader thread are handled, which this wait
    // does. It is found by its object name.
    ASSERT_TRUE(WaitFor([&] { return run.dialog->findChild<QWidget*>("c4035") != nullptr; }, 5));
    QWidget* shown = run.dialog->findChild<QWidget*>("c4035");
    QApplication::processEvents();
    EXPECT_TRUE(shown->isVisible());
    // The dialog has already let go of the progress, though its widget can still be seen; the
    // widget then goes away by itself.
    EXPECT_EQ(run.dialog->ScanProgress(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return run.dialog->findChild<QWidget*>("c4035") == nullptr; }, 5));
}

TEST(TrovixDialog, NoPrinterHidesPrint)
{
    DialogRun run({ "20240105\\0" });
    // Has to be in the store before Initialize, which hides the control accordingly.
    ASSERT_TRUE(run.machine.SetDword("Software\\QarnTech\\FactoryDefault", "NoPrinter", 1));
    ASSERT_TRUE(run.dialog->Initialize());
    EXPECT_FALSE(run.Control(4032).isVisible());
    // A hidden control gets no tool tip, while the save button keeps its own, so the others are
    // still set up.
    EXPECT_TRUE(run.Control(4032).toolTip().isEmpty());
    EXPECT_EQ(run.Control(4029).toolTip(), "Back-up image");
    qarn::platform::KeyStore user(qarn::platform::Hive::CurrentUser);
    EXPECT_EQ(user.GetDword("Trovix\\Password", "FilePwd"), 0u);
    // Set back, so that the value does not stay behind for tests that need the print button.
    run.machine.SetDword("Software\\QarnTech\\FactoryDefault", "NoPrinter", 0);
}

TEST(TrovixDialog, SpaceAndEnterPressNothing)
{
    DialogRun run({ "20240105\\0" });
    ASSERT_TRUE(run.dialog->Initialize());
    // With the focus on the close button, these keys would normally press it in Qt.
    run.Control(1).setFocus();
    for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter })
        QTest::keyClick(&run.Control(1), key);
    EXPECT_TRUE(run.dialog->isVisible());
    // The mouse still presses the same button, so it was the keys that were ignored and not the
    // button that was dead.
    run.Click(1);
    EXPECT_FALSE(run.dialog->isVisible());
}

} // namespace
} // namespace trovixtest
