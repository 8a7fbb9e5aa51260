#pragma once
// The sensor-event list's logic: which day it shows (the view's loaded day,
// else the latest day with a log), the rows of the chosen camera from that
// day's logs on every usable drive, stepping to the previous or next logged
// day, and "Locate", which makes the view play all channels from a row.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/playback/archive/SegmentEnd.h"
#include "Viewer/playback/windows/ViewMessages.h"

#include <string>
#include <vector>

namespace qarn::playback {

inline constexpr int kNoPreviousSensorDayId = 63117;
inline constexpr const char* kNoPreviousSensorDayText = "There are no sensor occured files in the previous day.";
inline constexpr int kNoNextSensorDayId = 63118;
inline constexpr const char* kNoNextSensorDayText = "There are no sensor occured files in the next day.";
inline constexpr int kSensorCaptionId = 59429;
inline constexpr const char* kSensorCaptionText = "Sensor Event List : %s/%s/%s (Ch:%d)";
inline constexpr int kSensorColumnId = 59431;
inline constexpr const char* kSensorColumnText = "List of Sensor Event";

// The order of the date parts in the locale's short date format.
enum class DateOrder { MonthDayYear, YearMonthDay, DayMonthYear };

// What the list asks of the main view.
class SensorEventHost : public ViewMessages {
public:
    // The day last loaded into the time line; zeros before any.
    virtual RecordingDate LoadedDay() const = 0;
    virtual void SetLoadedDay(const RecordingDate& day) = 0;
    // Logs are looked for on CD-ROM drives only (true) or on every other drive.
    virtual bool CdSearch() const = 0;
    virtual int ChannelCount() const = 0;
    // Stops every channel's video and redraws its window.
    virtual void StopAllChannels() = 0;
    virtual std::string ApplicationName() const = 0;
};

// "Sensor Event List : Jan/05/2024 (Ch:1)".
std::string SensorCaption(const RecordingDate& day, int cameraNumber, DateOrder order);

class SensorEventList {
public:
    SensorEventList(SensorEventHost& host, platform::Prompter& prompter, platform::Clock& clock, DateOrder order);

    // Finds the day to show and fills the list for camera 1.
    void Initialize();
    // Fills the list for a camera (from 0); the number of rows.
    int SelectCamera(int camera);
    void PreviousDay();
    void NextDay();
    // Plays every channel from the row's moment of the shown day.
    void Locate(int row);

    const std::vector<std::string>& Rows() const { return m_rows; }
    const std::string& Caption() const { return m_caption; }
    const RecordingDate& Day() const { return m_day; }
    int Camera() const { return m_camera; }
    bool PreviousEnabled() const { return m_previousEnabled; }
    bool NextEnabled() const { return m_nextEnabled; }

private:
    int FillList();
    void StepDay(bool forwards);
    std::vector<char> Drives(char lastLetter) const;

    SensorEventHost& m_host;
    platform::Prompter& m_prompter;
    platform::Clock& m_clock;
    DateOrder m_order;
    RecordingDate m_day;
    int m_camera = 0;
    std::vector<std::string> m_rows;
    std::string m_caption = "Sensor Event List";
    bool m_previousEnabled = true;
    bool m_nextEnabled = true;
};

} // namespace qarn::playback
