#pragma once
// Day logs with sensor events on three drives, and fakes of the view and
// the message boxes, for the sensor-event list and its dialog.

#include "ArchiveTestFiles.h"
#include "TimeLineFakes.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/windows/SensorEventList.h"

#include <gtest/gtest.h>

namespace qarn::playback::test {

inline const std::vector<std::string> kTwentySecondsPast = {
    "2024/01/05-10:20:30\t004\t(002)\t[AC:LOG_SENSOR_ON]",
    "2024/01/05-10:20:30\t004\t(005)\t[A:LOG_SENSOR_ON]",
    "2024/01/05-10:20:30\t004\t(001)\t[B:LOG_SENSOR_ON]",
};

class FakeHost final : public SensorEventHost {
public:
    RecordingDate LoadedDay() const override { return loaded; }
    void SetLoadedDay(const RecordingDate& day) override { loaded = day; }
    bool CdSearch() const override { return cdSearch; }
    int ChannelCount() const override { return 4; }
    void StopAllChannels() override { ++stops; }
    std::string ApplicationName() const override { return "QarnViewer"; }
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam, false});
        return 0;
    }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam, true});
    }
    RecordingDate loaded;
    bool cdSearch = false;
    int stops = 0;
    std::vector<SentMessage> messages;
};

class FakePrompter final : public platform::Prompter {
public:
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        shown.push_back(text);
        return platform::IDOK;
    }
    void PostMessageBox(std::string text, std::string, unsigned) override { shown.push_back(text); }
    platform::PasswordEntry AskPassword(int) override { return {}; }
    std::vector<std::string> shown;
};

// Logs on C: and D: (fixed) and E: (a CD): 3, 5 and 9 January on C:, the 5th
// also on D:, the 7th (no events of camera 1) on C:, the 20th on the CD.
class SensorLogs : public ::testing::Test {
protected:
    TestDrives drives{{{'C', 3}, {'D', 3}, {'E', 5}}};
    FakeHost host;
    FakePrompter prompter;
    platform::FakeClock clock{platform::FakeClock::SleepMode::Advance, 1000, {2024, 2, 4, 1, 8, 0, 0, 0, false}};
    SensorEventList list{host, prompter, clock, DateOrder::MonthDayYear};

    void SetUp() override
    {
        WriteLog('C', "20240103.LOG", {"2024/01/03-08:00:00\t004\t(000)\t[A:LOG_SENSOR_ON]"});
        WriteLog('C', "20240105.LOG", kTwentySecondsPast);
        WriteLog('D', "20240105.log", kTwentySecondsPast);
        WriteLog('C', "20240107.LOG", {"2024/01/07-09:00:00\t004\t(000)\t[B:LOG_SENSOR_ON]"});
        WriteLog('C', "20240109.LOG", {"2024/01/09-23:59:58 D\t004\t(101)\t[A:LOG_SENSOR_ON]"});
        WriteLog('C', "notes.LOG", {});
        WriteLog('E', "20240120.LOG", {"2024/01/20-12:00:00\t004\t(000)\t[A:LOG_SENSOR_ON]"});
    }
    void WriteLog(char drive, const std::string& name, const std::vector<std::string>& lines)
    {
        WriteDayLog(drives.HostOf(std::string(1, drive) + ":\\QarnTech\\Log\\" + name), lines, kDefaultLogFileKey);
    }
};

} // namespace qarn::playback::test
