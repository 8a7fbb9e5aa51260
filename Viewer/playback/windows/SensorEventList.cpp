/*
 * Lists one camera's sensor events for one day, read from daily log files across the drives.
 * Initialize picks the day and fills the list if it finds a log; choosing a camera fills it again
 * for the same day, and stepping looks for the nearest logged day with rows for that camera. The
 * rows belong to the current day, so locating one sends the view to that day and the row's time.
 */
#include "Viewer/playback/windows/SensorEventList.h"

#include "Platform/Messages.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/TextLog.h"
#include "Viewer/playback/windows/SensorLines.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;

constexpr int kLogLineBuffer = 260;
constexpr size_t kLogNameLength = 12;   // "20100305.log"
constexpr char kFirstDrive = 'C';
constexpr char kLastFirstSearchDrive = 'X';
constexpr char kLastDrive = 'Y';

// 5 March 2010 gives 20100305, so comparing two numbers compares the dates.
int DateNumber(const RecordingDate& day)
{
    return day.year * 10000 + day.month * 100 + day.day;
}

RecordingDate DateOf(int number)
{
    return {number / 10000, number / 100 % 100, number % 100};
}

// The date a log's file name gives ("20100305.LOG" in any case); none for
// any other name.
std::optional<int> LogDateOf(const std::string& name)
{
    constexpr size_t kDateDigits = 8;
    // The recorder writes ".LOG", so the extension is compared without case.
    const std::string lower = platform::text::LowerAscii(name);
    // With a length of 12, finding ".log" at 8 means that it ends the name.
    if (name.size() != kLogNameLength || lower.find(".log") != kDateDigits)
        return std::nullopt;
    return DigitsAt(lower, 0, kDateDigits);
}

std::string LogFolder(char drive)
{
    return Printf("%c:\\QarnTech\\log\\", drive);
}

// The dates of the logs on one drive.
std::vector<int> LogDates(char drive)
{
    std::vector<int> dates;
    for (const FolderEntry& entry : ListFolder(Printf("%c:\\QarnTech\\Log\\*.*", drive))) {
        if (entry.isDirectory)
            continue;
        if (const auto date = LogDateOf(entry.name))
            dates.push_back(*date);
    }
    return dates;
}

std::vector<std::string> ReadLogLines(char drive, const RecordingDate& day)
{
    CTextLog log;
    const std::string name = Printf("%04d%02d%02d.LOG", day.year, day.month, day.day);
    // A drive without that day's log gives no lines, so FillList can go through the drives without
    // a check.
    if (!log.Open(LogFolder(drive).c_str(), name.c_str(), 0))
        return {};
    log.SetScramble(1, nullptr);
    std::vector<std::string> lines;
    char buffer[kLogLineBuffer];
    while (log.ReadLine(buffer, kLogLineBuffer, 1))
        lines.emplace_back(buffer);
    return lines;
}

constexpr std::array<const char*, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// 5 March 2010 gives "Mar", "05", "2010" in month-first order and digits throughout in the others.
// A month outside 1 to 12 stays as digits.
std::string SensorCaption(const RecordingDate& day, int cameraNumber, DateOrder order)
{
    const std::string year = Printf("%04d", day.year);
    const std::string month = Printf("%02d", day.month);
    const std::string date = Printf("%02d", day.day);
    switch (order) {
    case DateOrder::MonthDayYear: {
        const std::string name = day.month >= 1 && day.month <= 12 ? kMonthNames[day.month - 1] : month;
        return Printf(kSensorCaptionText, name.c_str(), date.c_str(), year.c_str(), cameraNumber);
    }
    case DateOrder::YearMonthDay:
        return Printf(kSensorCaptionText, year.c_str(), month.c_str(), date.c_str(), cameraNumber);
    case DateOrder::DayMonthYear:
        break;
    }
    return Printf(kSensorCaptionText, date.c_str(), month.c_str(), year.c_str(), cameraNumber);
}

SensorEventList::SensorEventList(
    SensorEventHost& host, platform::Prompter& prompter, platform::Clock& clock, DateOrder order)
    : m_host(host)
    , m_prompter(prompter)
    , m_clock(clock)
    , m_order(order)
{
}

// A CD search takes only CD-ROM drives; otherwise those are left out and a drive must have a root.
// The last letter is included.
std::vector<char> SensorEventList::Drives(char lastLetter) const
{
    const bool cdOnly = m_host.CdSearch();
    std::vector<char> drives;
    for (char letter = kFirstDrive; letter <= lastLetter; ++letter) {
        const bool cd = DriveIsCdRom(letter);
        if (cdOnly ? cd : (!cd && DriveHasRoot(letter)))
            drives.push_back(letter);
    }
    return drives;
}

// A loaded day is kept when a searched drive has its log. Failing that, or with no day loaded
// (year 0), the latest logged date wins: loaded 20100305 with logs 20100301 and 20100310 gives
// 20100310. With no log found, the day is set but the list is not filled.
void SensorEventList::Initialize()
{
    const RecordingDate loaded = m_host.LoadedDay();
    const bool wanted = loaded.year != 0;
    if (wanted) {
        m_day = loaded;
    } else {
        const platform::LocalTime now = m_clock.Now();
        m_day = {now.year, now.month, now.day};
    }
    std::optional<int> found;
    for (const char drive : Drives(kLastFirstSearchDrive)) {
        for (const int date : LogDates(drive)) {
            if (wanted && date == DateNumber(loaded)) {
                found = date;
                break;
            }
            found = std::max(found.value_or(date), date);
        }
        // Without this stop, a newer log on a later drive would replace the wanted date.
        if (wanted && found == DateNumber(loaded))
            break;
    }
    if (found) {
        m_day = DateOf(*found);
        FillList();
    }
}

// The camera counts from 0; the caption shows it plus one.
int SensorEventList::SelectCamera(int camera)
{
    m_camera = camera;
    return FillList();
}

int SensorEventList::FillList()
{
    m_rows.clear();
    m_caption = SensorCaption(m_day, m_camera + 1, m_order);
    for (const char drive : Drives(kLastDrive)) {
        const auto rows = SensorRows(ReadLogLines(drive, m_day), m_camera);
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }
    // Rows arrive drive by drive, so the sort merges them; equal rows keep the order of the
    // drives.
    std::stable_sort(m_rows.begin(), m_rows.end());
    return static_cast<int>(m_rows.size());
}

void SensorEventList::PreviousDay()
{
    StepDay(false);
}

void SensorEventList::NextDay()
{
    StepDay(true);
}

// Each round takes the closest date in the chosen direction: from 20100305 with 20100307 and
// 20100310 logged, going forwards tries 20100307 and moves on to 20100310 if the camera has no
// rows there. The loop ends because the day moves strictly one way through a fixed set of dates.
void SensorEventList::StepDay(bool forwards)
{
    m_previousEnabled = true;
    m_nextEnabled = true;
    std::vector<int> dates;
    for (const char drive : Drives(kLastDrive)) {
        const auto found = LogDates(drive);
        dates.insert(dates.end(), found.begin(), found.end());
    }
    for (;;) {
        const int current = DateNumber(m_day);
        std::optional<int> step;
        for (const int date : dates) {
            if (forwards && date > current && (!step || date < *step))
                step = date;
            if (!forwards && date < current && (!step || date > *step))
                step = date;
        }
        if (!step) {
            (forwards ? m_nextEnabled : m_previousEnabled) = false;
            m_prompter.MessageBox(forwards ? kNoNextSensorDayText : kNoPreviousSensorDayText,
                m_host.ApplicationName(), platform::MB_OK);
            return;
        }
        m_day = DateOf(*step);
        if (FillList() > 0)
            return;
    }
}

// A row that is out of range or yields no moment returns before playback is touched. The loaded
// day is set before the message, which carries only the time.
void SensorEventList::Locate(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const auto moment = MomentOfRow(m_rows[row]);
    if (!moment)
        return;
    m_host.StopAllChannels();
    m_host.SetLoadedDay(m_day);
    SlotTime time = 0;
    ComposeTimeMs(moment->hour, moment->minute, moment->second, 0, moment->repeatedHour ? 1 : 0, time);
    m_host.SendViewMessage(msg::WM_GOTO_EVENT_TIME, 0, static_cast<intptr_t>(time));
}

} // namespace qarn::playback
