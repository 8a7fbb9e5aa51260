#pragma once

// The year, month, day and hour lists of the form: choosing a year lists
// its months that have a recording folder, choosing a month lists its days,
// and choosing an hour goes to its start. The drives scanned depend on where
// the viewer looks for recordings: only the drive it runs from beside a
// backup copy, only CD and DVD drives in the CD-search mode, else every
// other drive with a root.

#include "Platform/Volumes.h"
#include "Viewer/shell/commands/TransportCommands.h"
#include "Viewer/shell/view/GoToDateTime.h"

#include <string>
#include <vector>

namespace qarn::commands {

struct DriveMode {
    bool searchAllDrives = false;
    bool runFromBackup = false;
    // The folder the viewer runs from (Windows form, "E:\Backup\...").
    std::string currentDir;
};

// Drive letters c..z to scan.
std::vector<char> ScannedDrives(const platform::Volumes& volumes, const DriveMode& mode);
// The months 1..12 and the days 1..31 with a day folder on a scanned drive.
std::vector<int> MonthsWithRecordings(const platform::Volumes& volumes, const DriveMode& mode, int year);
std::vector<int> DaysWithRecordings(const platform::Volumes& volumes, const DriveMode& mode, int year, int month);

// What the lists ask of the view. The view implements it; tests fake it.
class IDateListView {
public:
    virtual ~IDateListView() = default;
    // Fills a list with "%02d" of the values and selects the first.
    virtual void ShowMonths(const std::vector<int>& months) = 0;
    virtual void ShowDays(const std::vector<int>& days) = 0;
    virtual void GoToDateTime(const view::GoToRequest& request) = 0;
};

// The values chosen in the four lists; -1 before any choice.
struct ListChoice {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
};

class DateListCommands {
public:
    DateListCommands(const platform::Volumes& volumes, const DriveMode& mode, ListChoice& choice,
        TransportCommands& transport, IDateListView& view)
        : m_volumes(volumes), m_mode(mode), m_choice(choice), m_transport(transport), m_view(view)
    {
    }

    void OnSelChangeYear(int year);
    void OnSelChangeMonth(int month);
    void OnSelChangeDay(int day) { m_choice.day = day; }
    void OnSelChangeHour(int hour);

private:
    void FillDays();

    const platform::Volumes& m_volumes;
    const DriveMode& m_mode;
    ListChoice& m_choice;
    TransportCommands& m_transport;
    IDateListView& m_view;
    std::vector<int> m_months;
};

} // namespace qarn::commands
