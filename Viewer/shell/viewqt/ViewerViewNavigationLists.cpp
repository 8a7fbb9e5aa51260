// The year, month, day and hour lists: the years and hours of the recorded
// days the file manager found, the months and days with a day folder on the
// drives the view searches; choosing an hour goes to its start.
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"

#include "Viewer/shell/viewqt/ViewerView.h"

#include <QComboBox>

#include <algorithm>
#include <cstdio>
#include <set>

namespace qarn::viewqt {
namespace {

constexpr int kYearList = 1379;
constexpr int kMonthList = 1380;
constexpr int kDayList = 1381;
constexpr int kHourList = 1383;
constexpr std::array<int, 4> kListIds = {kYearList, kMonthList, kDayList, kHourList};

size_t ListIndex(int id)
{
    return static_cast<size_t>(std::find(kListIds.begin(), kListIds.end(), id) - kListIds.begin());
}

// "YYYYMMDD" at the start of a day folder's name.
bool DayOfName(const std::string& name, int& year, int& month, int& day)
{
    return name.size() >= 8 && std::sscanf(name.c_str(), "%4d%2d%2d", &year, &month, &day) == 3;
}

} // namespace

// Neither the form nor the skins place the lists; they are the view's
// hidden controls, kept filled for whoever shows them.
void ViewerViewNavigation::MakeLists()
{
    for (size_t i = 0; i < kListIds.size(); ++i) {
        auto* list = new QComboBox(&m_view);
        list->setObjectName(QString::number(kListIds[i]));
        list->hide();
        const int id = kListIds[i];
        QObject::connect(list, &QComboBox::activated, this, [this, id] { OnListChosen(id); });
        m_listBoxes[i] = list;
    }
}

QComboBox* ViewerViewNavigation::List(int id) const
{
    const size_t index = ListIndex(id);
    return index < m_listBoxes.size() ? m_listBoxes[index] : nullptr;
}

void ViewerViewNavigation::ShowList(QComboBox* list, const std::vector<int>& values, const char* format)
{
    m_filling = true;
    list->clear();
    for (const int value : values) {
        char text[16];
        std::snprintf(text, sizeof text, format, value);
        list->addItem(QString::fromLatin1(text), value);
    }
    list->setCurrentIndex(values.empty() ? -1 : 0);
    m_filling = false;
}

void ViewerViewNavigation::ShowMonths(const std::vector<int>& months)
{
    ShowList(List(kMonthList), months, "%02d");
}

void ViewerViewNavigation::ShowDays(const std::vector<int>& days)
{
    ShowList(List(kDayList), days, "%02d");
}

void ViewerViewNavigation::OnListChosen(int id)
{
    QComboBox* list = List(id);
    if (m_filling || !list || list->currentIndex() < 0 || !m_view.m_start->Gate().AcceptsUserInput())
        return;
    SyncCurrent();
    const int value = list->currentData().toInt();
    switch (id) {
    case kYearList:
        m_lists.OnSelChangeYear(value);
        break;
    case kMonthList:
        m_lists.OnSelChangeMonth(value);
        break;
    case kDayList:
        m_lists.OnSelChangeDay(value);
        break;
    default:
        m_lists.OnSelChangeHour(value);
        break;
    }
}

// Each list shows what is recorded and selects the date and hour given.
void ViewerViewNavigation::FillDateLists(int year, int month, int day, int hour)
{
    SyncCurrent();
    std::set<int> years;
    std::set<int> hours;
    for (const qarn::playback::DayRecord& record : m_view.m_files.days) {
        int y = 0, m = 0, d = 0;
        if (!DayOfName(record.name, y, m, d))
            continue;
        years.insert(y);
        if (y != year || m != month || d != day)
            continue;
        for (size_t form = 0; form < record.hourFiles.size(); ++form)
            if (!record.hourFiles[form].empty())
                hours.insert(static_cast<int>(form / 2));
    }
    ShowList(List(kYearList), {years.begin(), years.end()}, "%04d");
    ShowList(List(kHourList), {hours.begin(), hours.end()}, "%02d");
    // The year's months and the month's days, by drive mode.
    m_choice.year = -1;
    m_lists.OnSelChangeYear(year);
    m_lists.OnSelChangeMonth(month);
    m_lists.OnSelChangeDay(day);
    m_choice.hour = hour;
    m_filling = true;
    for (const auto& [id, value] : {std::pair{kYearList, year}, {kMonthList, month}, {kDayList, day}, {kHourList, hour}})
        List(id)->setCurrentIndex(List(id)->findData(value));
    m_filling = false;
}

} // namespace qarn::viewqt
