/*
 * Checks small building blocks of the platform layer: identifiers, wait events, clocks, text
 * conversion, the runtime folder and message numbers. Where other threads are involved, the tests
 * wait through Eventually for a counter to reach its value, so a slow machine delays them without
 * failing them. LC_ALL and XDG_RUNTIME_DIR belong to the whole process, so the tests that change
 * them set them again for those that run later. The folder tests work on the real file system, and
 * one part of them needs root.
 */
#include "Platform/Clock.h"
#include "Platform/Event.h"
#include "Platform/Guid.h"
#include "Platform/Messages.h"
#include "Platform/RuntimeFolder.h"
#include "Platform/Text.h"

#include "TestEnvironment.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qarn::platform;
using namespace std::chrono_literals;

namespace {

// Waits for `condition` up to a generous watchdog limit.
template <typename F> bool Eventually(F condition, std::chrono::milliseconds limit = 10s)
{
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the deadline, so it runs at least once and one that already holds returns
    // without sleeping. It runs on the calling thread, so what it reads must be atomic or locked.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// ---- Guid -------------------------------------------------------------------------------

TEST(Guid, ParsesFormatsAndRoundTrips)
{
    // Parsing takes lower-case digits, while ToString writes upper case, so the round trip is
    // compared as a Guid and not as text.
    const auto g = Guid::Parse("{00112233-4455-6677-8899-aabbccddeeff}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x00112233u);
    EXPECT_EQ(g->data2, 0x4455u);
    EXPECT_EQ(g->data3, 0x6677u);
    EXPECT_EQ(g->data4[0], 0x88);
    EXPECT_EQ(g->data4[7], 0xFF);
    EXPECT_EQ(g->ToString(), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(Guid::Parse(g->ToString()), g);

    // The first three fields are stored low byte first and the last eight bytes in written order.
    // Words reads the same bytes as little-endian numbers, so word 1 is 0x66774455, with data3 in
    // its high half.
    const std::array<uint8_t, 16> bytes
        = { 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF };
    EXPECT_EQ(g->ToBytes(), bytes);
    EXPECT_EQ(Guid::FromBytes(bytes.data()), *g);
    EXPECT_EQ(g->Words(), (std::array<uint32_t, 4> { 0x00112233u, 0x66774455u, 0xBBAA9988u, 0xFFEEDDCCu }));

    // In turn: empty, no braces, one digit short, a digit that is not hexadecimal, a wrong
    // separator, and text after the closing brace.
    for (const char* bad : { "", "00112233-4455-6677-8899-aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeef}",
             "{00112233-4455-6677-8899-aabbccddeefg}", "{00112233+4455-6677-8899-aabbccddeeff}",
             "{00112233-4455-6677-8899-aabbccddeeff}x" }) {
        EXPECT_FALSE(Guid::Parse(bad)) << bad;
    }
    EXPECT_TRUE(Guid {}.IsNull());
    EXPECT_FALSE(g->IsNull());
}

TEST(Guid, ComparesAsFourLittleEndianWords)
{
    // data4[0] lies in the low byte of word 2, so it weighs less than data4[3].
    auto a = *Guid::Parse("{00000000-0000-0000-FF00-000000000000}");
    // Word 2 is 0x000000FF in a and 0x00010000 in b, so a is less, though comparing byte by byte
    // would put it after b.
    auto b = *Guid::Parse("{00000000-0000-0000-0000-010000000000}");
    EXPECT_LT(a, b);
    // data2 is the low half of word 1, data3 the high half.
    auto c = *Guid::Parse("{00000000-FFFF-0000-0000-000000000000}");
    // Word 1 is 0x0000FFFF in c and 0x00010000 in d.
    auto d = *Guid::Parse("{00000000-0000-0001-0000-000000000000}");
    EXPECT_LT(c, d);
    // Word 0 is compared first, so a 1 there outweighs whatever follows.
    auto e = *Guid::Parse("{00000001-0000-0000-0000-000000000000}");
    EXPECT_LT(d, e);
    EXPECT_NE(a, b);
}

// ---- Event --------------------------------------------------------------------------------

TEST(Event, ManualResetStaysSetUntilReset)
{
    // Wait(0) only asks and does not block, so these steps need no second thread.
    Event event(Event::Reset::Manual);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(10));
    EXPECT_TRUE(event.IsSet());
    event.ResetEvent();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutoResetIsConsumedByOneWait)
{
    // The event starts out set. IsSet looks without consuming, so the first Wait still succeeds
    // and the second finds nothing.
    Event event(Event::Reset::Auto, true);
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WaitTimesOutNoSoonerThanAsked)
{
    Event event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(Event, SetWakesWaitersOnOtherThreads)
{
    // It does not matter whether a thread reaches Wait before or after Set: a manual event stays
    // set, so latecomers pass too.
    Event manual(Event::Reset::Manual);
    std::atomic<int> woken { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (manual.Wait(Event::Infinite)) {
                ++woken;
            }
        });
    }
    manual.Set();
    EXPECT_TRUE(Eventually([&] { return woken == 3; }));
    for (auto& t : waiters) {
        t.join();
    }

    // An auto-reset event lets one waiter through per Set.
    Event automatic(Event::Reset::Auto);
    std::atomic<int> passed { 0 };
    std::atomic<bool> stop { false };
    std::vector<std::thread> more;
    for (int i = 0; i < 2; ++i) {
        more.emplace_back([&] {
            while (!stop) {
                // The short timeout lets a waiter look at stop regularly. Each thread returns
                // after one success, so passed counts waiters let through.
                if (automatic.Wait(20)) {
                    ++passed;
                    return;
                }
            }
        });
    }
    automatic.Set();
    EXPECT_TRUE(Eventually([&] { return passed == 1; }));
    // 50 ms covers two whole rounds of the other waiter's 20 ms wait, enough time for a second
    // pass to show up.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passed, 1);
    automatic.Set();
    EXPECT_TRUE(Eventually([&] { return passed == 2; }));
    // Lets the threads finish even when an expectation above failed; otherwise join could wait for
    // ever.
    stop = true;
    for (auto& t : more) {
        t.join();
    }
}

// ---- Clock --------------------------------------------------------------------------------

TEST(Clock, FakeClockAdvancesOnSleep)
{
    // In these LocalTime values the weekday comes before the day of the month, so the first 5 is
    // Friday and the second the 5th.
    FakeClock clock;
    EXPECT_EQ(clock.TickMs(), 1000u);
    EXPECT_EQ(clock.Now(), (LocalTime { 2024, 1, 5, 5, 9, 0, 0, 0, false }));
    clock.Sleep(250);
    EXPECT_EQ(clock.TickMs64(), 1250u);
    // Sleep already moved the clock 250 ms past nine. Taking that off the 15 hours and adding 1
    // lands one millisecond after midnight.
    clock.Advance(15 * 3600 * 1000 - 250 + 1);
    const LocalTime t = clock.Now();
    EXPECT_EQ(t, (LocalTime { 2024, 1, 6, 6, 0, 0, 0, 1, false })); // Saturday
    // The 4 expected after midnight is the weekday of the 29th itself; it is not counted up from
    // the 4 passed here.
    clock.SetLocalTime({ 2024, 2, 4, 28, 23, 59, 59, 999, true });
    clock.Advance(1);
    EXPECT_EQ(clock.Now(), (LocalTime { 2024, 2, 4, 29, 0, 0, 0, 0, true })); // leap day, a Thursday
    // 0xFFFFFFFF + 2 = 0x100000001, of which TickMs keeps the low 32 bits.
    FakeClock wraps(FakeClock::SleepMode::Advance, 0xFFFFFFFFull);
    wraps.Advance(2);
    EXPECT_EQ(wraps.TickMs(), 1u); // timeGetTime wraps at 2^32
}

TEST(Clock, BlockingFakeSleepWaitsForTheTestToAdvance)
{
    FakeClock clock(FakeClock::SleepMode::Block);
    auto sleeper = std::async(std::launch::async, [&] { clock.Sleep(100); });
    // The sleeper must be counted before time moves. If Advance(60) came first, the sleep would
    // start from the later time and the 40 below would not end it.
    ASSERT_TRUE(Eventually([&] { return clock.Sleepers() == 1; }));
    clock.Advance(60);
    // 60 of 100 ms have passed on the fake clock, so the sleeper must still be held; the 20 ms are
    // real time.
    EXPECT_EQ(sleeper.wait_for(20ms), std::future_status::timeout);
    clock.Advance(40);
    EXPECT_EQ(sleeper.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(clock.Sleepers(), 0);
}

TEST(Clock, SystemClockTicksAndTellsLocalTime)
{
    Clock& clock = SystemClock();
    const uint64_t a = clock.TickMs64();
    clock.Sleep(5);
    EXPECT_GE(clock.TickMs64(), a + 5);
    setenv("TZ", "UTC", 1); // as the test environment sets it
    // Makes the C library read TZ again after the change.
    tzset();
    EXPECT_EQ(ToLocalTime(1704445200, 123), (LocalTime { 2024, 1, 5, 5, 9, 0, 0, 123, false }));
    const LocalTime now = clock.Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_LE(now.milliseconds, 999);
}

// ---- Text ---------------------------------------------------------------------------------

TEST(Text, KoreanCodePage949RoundTrips)
{
    const std::string korean = "한글 테스트 ABC 시작";
    const std::string bytes = text::FromUtf8(korean, 949);
    // Hangul takes two bytes a syllable in this code page, so four bytes cover the first two.
    EXPECT_EQ(bytes.substr(0, 4), "\xC7\xD1\xB1\xDB"); // 한글
    EXPECT_EQ(text::ToUtf8(bytes, 949), korean);
    EXPECT_EQ(text::ToUtf8("\xA2\xBA\x20", 949), "▶ "); // the check mark of the text buttons
    // The strict form refuses the whole text, while the plain form below puts U+FFFD in place of
    // the broken character and keeps the rest.
    EXPECT_EQ(text::ToUtf8Strict("\xC7", 949), std::nullopt); // half a character
    EXPECT_EQ(text::ToUtf8("A\xC7", 949), "A\xEF\xBF\xBD");
    EXPECT_EQ(text::FromUtf8("A\xE2\x82\xAC", 949), "A\xA2\xE6"); // € exists in 949
    EXPECT_EQ(text::FromUtf8("😀", 949), "?");
    EXPECT_EQ(text::FromUtf8Strict("😀", 949), std::nullopt);
}

TEST(Text, WesternCodePage1252RoundTripsEveryByte)
{
    EXPECT_EQ(text::FromUtf8("café €", 1252), "caf\xE9 \x80");
    EXPECT_EQ(text::ToUtf8("caf\xE9 \x80", 1252), "café €");
    // Includes bytes such as 0x81 that the code page leaves unassigned; they too must survive both
    // directions. Byte 0 is left out.
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const auto utf8 = text::ToUtf8Strict(all, 1252);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(text::FromUtf8Strict(*utf8, 1252), all);
    EXPECT_EQ(text::FromUtf8("한", 1252), "?");
    EXPECT_EQ(text::FromUtf8Strict("한", 1252), std::nullopt);
    EXPECT_EQ(text::FromUtf8("\xFF", 1252), "?"); // invalid UTF-8
}

TEST(Text, OtherPagesAndLanguages)
{
    EXPECT_EQ(text::ToUtf8(text::FromUtf8("日本語", 932), 932), "日本語");
    EXPECT_EQ(text::ToUtf8(text::FromUtf8("年月日", 936), 936), "年月日");
    EXPECT_EQ(text::ToUtf8(text::FromUtf8("中文", 950), 950), "中文");
    EXPECT_EQ(text::ToUtf8("\xB0\xB1\xB2", 437), "░▒▓");
    EXPECT_EQ(text::ToUtf8("x", 12345), ""); // unknown page
    EXPECT_EQ(text::AnsiCodePageOfLanguage(1042), 949u);
    EXPECT_EQ(text::AnsiCodePageOfLanguage(1041), 932u);
    // 2052 is 0x804 and 1028 below is 0x404: their low ten bits agree but their pages differ, so
    // the whole number has to be looked up.
    EXPECT_EQ(text::AnsiCodePageOfLanguage(2052), 936u);
    EXPECT_EQ(text::AnsiCodePageOfLanguage(1028), 950u);
    EXPECT_EQ(text::AnsiCodePageOfLanguage(1049), 1251u);
    EXPECT_EQ(text::AnsiCodePageOfLanguage(1029), 1250u);
    EXPECT_EQ(text::AnsiCodePageOfLanguage(1033), 1252u);
    EXPECT_EQ(text::AnsiCodePageOfLanguage(3082), 1252u);
    setenv("LC_ALL", "C.UTF-8", 1); // as the test environment sets it
    EXPECT_EQ(text::AnsiCodePage(), 1252u);
    // The answer changes without any reset call, so the locale is looked up anew and not
    // remembered from the call above.
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(text::AnsiCodePage(), 949u);
    setenv("LC_ALL", "C.UTF-8", 1);
    // LC_ALL alone gives 1252 here, as checked above, so Korean text shows that the page set by
    // hand wins.
    text::SetAnsiCodePage(949);
    EXPECT_EQ(text::ToUtf8("\xC7\xD1", text::kAcp), "한");
    text::SetAnsiCodePage(0);
}

TEST(Text, Utf16WideAndNames)
{
    const std::string s = "a€😀";
    const std::u16string u = text::Utf8ToUtf16(s);
    EXPECT_EQ(u, u"a€😀");
    // The emoji lies beyond U+FFFF and takes a surrogate pair: 1 + 1 + 2 units.
    EXPECT_EQ(u.size(), 4u);
    EXPECT_EQ(text::Utf16ToUtf8(u), s);
    EXPECT_EQ(text::WideToUtf8(text::Utf8ToWide(s)), s);
    // Half a surrogate pair stands for no character and becomes U+FFFD.
    EXPECT_EQ(text::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(text::UpperAscii("QarnTech\\bin-é"), "QARNTECH\\BIN-é");
    EXPECT_TRUE(text::EqualsNoCase("Software\\QarnTech", "SOFTWARE\\qarntech"));
    // Holds only when letters are folded to upper case: B is 0x42 and _ is 0x5F, but b is 0x62.
    EXPECT_TRUE(text::LessNoCase("b", "_"));
    EXPECT_EQ(text::Trim(" \t x y \r\n"), "x y");
}

// ---- Runtime folder -------------------------------------------------------------------------

TEST(RuntimeFolder, XdgRuntimeDirFirstThenAPrivateTmpFolder)
{
    EXPECT_EQ(RuntimeFolder(), fs::path(std::getenv("XDG_RUNTIME_DIR")));

    // Copied into a string because the pointer from getenv need not stay valid once the variable
    // is removed.
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    std::string error;
    const auto folder = RuntimeFolder(&error);
    // Put back before the first ASSERT, which would leave the test and pass the missing variable
    // on to later ones.
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, fs::path("/tmp/qarn-" + std::to_string(geteuid())));
    struct stat st { };
    ASSERT_EQ(stat(folder->c_str(), &st), 0);
    // The mask removes the file type bits, leaving owner, group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST(RuntimeFolder, PrivateFolderIsCheckedBeforeUse)
{
    const fs::path base = qarn::test::MakeTempFolder("runtime");
    struct stat st { };
    ASSERT_TRUE(PreparePrivateFolder(base / "new"));
    ASSERT_EQ(stat((base / "new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::create_directory(base / "open");
    // Readable by others at first: a folder of the user's own is tightened to 0700 and not
    // refused.
    fs::permissions(base / "open", fs::perms(0755));
    ASSERT_TRUE(PreparePrivateFolder(base / "open"));
    ASSERT_EQ(stat((base / "open").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The link leads to a folder that would pass by itself, so the refusal is due to the link
    // alone.
    fs::create_directory_symlink(base / "new", base / "link");
    std::string error;
    EXPECT_FALSE(PreparePrivateFolder(base / "link", &error));
    EXPECT_FALSE(error.empty());
    qarn::test::WriteFile(base / "file", "x");
    EXPECT_FALSE(PreparePrivateFolder(base / "file"));

    // Only root may give a folder away with chown. The checks above have already run and still
    // count when the rest is skipped.
    if (geteuid() != 0) {
        GTEST_SKIP() << "a folder of another user needs root to make";
    }
    fs::create_directory(base / "theirs");
    ASSERT_EQ(chown((base / "theirs").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(PreparePrivateFolder(base / "theirs", &error));
    EXPECT_NE(error.find("belongs to user 65534"), std::string::npos) << error;
}

// ---- Messages -------------------------------------------------------------------------------

TEST(Messages, KeepTheSystemsNumbers)
{
    // Checked while compiling, so a changed number stops the build; at run time nothing is left to
    // do but SUCCEED. Decimal and hexadecimal are mixed: 1028 is 0x404, or WM_USER + 4, and 11019
    // is 0x2B0B.
    static_assert(WM_USER == 0x400 && WM_APP == 0x8000 && WM_TIMER == 0x113 && WM_COPYDATA == 0x4A);
    static_assert(WM_SOURCE_END == 1028 && WM_SOURCE_BEGIN == 1029);
    static_assert(WM_SITE_CLOSE_RECORDING == 0x432 && WM_SITE_CHANGE_FILE == 0x435);
    static_assert(WM_FILE_OPEN_AND_COMMAND == 0x4C8 && WM_CHANNEL_REQUEST == 0xBD0 && WM_VIEW_REOPEN == 0xBD4);
    static_assert(WM_GOTO_PACKED_TIME == 0x5220 && WM_TOGGLE_CHANNEL == 0x5221 && WM_GOTO_EVENT_TIME == 0x5611);
    static_assert(WM_BACKUP_CLOSED == 1087 && WM_STOP_ADD_PRINTER == 0x466 && WM_VIEW_CONTROL_STATE == 0x7ED);
    static_assert(WM_SKINBUTTON_CLICK == 0x2B08 && WM_SKINBUTTON_SHOW == 11019);
    static_assert(WM_BACKUP_DONE == 0x2B14 && WM_BACKUP_FAILED == 0x2B17);
    static_assert(kChannelSelect == 50 && kChannelAlone == 56 && kChannelWrongPassword == 63);
    SUCCEED();
}

} // namespace
