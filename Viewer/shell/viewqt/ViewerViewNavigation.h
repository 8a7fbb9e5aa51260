#pragma once

// The main view's zoom and time navigation: the zoom, zoom-crop and panorama
// tools and the mouse wheel, the previous and next recorded hour, the time
// line's arrows and sliders and its clicks, the sensor-event list's clicks,
// the calendar's buttons, the skin's picker search, the year, month, day and
// hour lists, and the sound's volume. The Qt-free cores decide; this class
// gives them the view. It belongs to the view's commands and runs on the
// user-interface thread.

#include "Viewer/shell/commands/DateListScan.h"
#include "Viewer/shell/commands/HandOff.h"
#include "Viewer/shell/commands/SkinButtons.h"
#include "Viewer/shell/commands/TimeNavigation.h"
#include "Viewer/shell/commands/ZoomCommands.h"
#include "Viewer/shell/view/FileOpenAndCommand.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;

namespace qarn::viewqt {

class CViewerView;

// What the navigation takes from the view's commands.
struct NavigationLinks {
    qarn::commands::TransportCommands& transport;
    qarn::commands::CommandGate& gate;
    // The selected channel, kept by the channel commands.
    const int& selected;
    // Stops the channels and goes to a day as the commands do.
    qarn::commands::INavigationView& commands;
    // The mute buttons' volume state.
    qarn::commands::VolumeState& volume;
};

class ViewerViewNavigation final : public QObject,
                                   private qarn::commands::IZoomView,
                                   private qarn::commands::ITimeNavigationView,
                                   private qarn::commands::IDateListView {
public:
    ViewerViewNavigation(CViewerView& view, const NavigationLinks& links);
    ~ViewerViewNavigation() override;
    ViewerViewNavigation(const ViewerViewNavigation&) = delete;
    ViewerViewNavigation& operator=(const ViewerViewNavigation&) = delete;

    // Zoom and panorama, the previous and next hour, the time line's arrows
    // and the calendar's steps; false for other ids.
    bool OnCommand(int id);
    void OnZoomCrop();
    // The skin's "SearchTime": the listed date at the time picker's time.
    void OnSearchTime();
    // The time line's or point-of-sale window's click, and the sensor-event
    // list's.
    void OnGoToPackedTime(uint32_t packed);
    void OnGoToEventTime(uint32_t packed);
    // A skin button held (repeat) or let go (release): the calendar's buttons.
    void OnSkinButtonHeld(uint32_t message, const std::string& name);
    // A calendar button of a skin that does not repeat it clicks instead:
    // its press and its release.
    void OnCalendarClick(const std::string& name);
    // Every open channel reported: the calendar's hour and minute and the
    // date lists follow the time the channels carry on from.
    void OnOpened(const qarn::view::FileOpenOutcome& outcome);
    // A go-to whose password question was refused left no channel open: the
    // pickers, the calendar and the lists keep the asked day, so a moment can
    // be picked and searched.
    void OnNothingOpened(const qarn::view::ViewDateTime& at);
    // The volume of the play state, given to the selected channel's sound.
    void ApplyVolume(int volume);
    // Shows the skin's zoom-crop button while the channel plays a recording.
    void ShowZoomCropFor(int channel);
    // A panorama source released by a click: its shown time is where the
    // tiles reopen, and the panorama shows no channel.
    void KeepPanoramaTime(int channel);
    void ResetPanorama();

    // The year (1379), month (1380), day (1381) and hour (1383) lists.
    QComboBox* List(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The date and hour the view shows, from its last go-to.
    void SyncCurrent();
    void ConnectFormButtons();
    void ConnectSliders();
    void OnSlider(qarn::commands::Slider slider, int code, int position);
    void MakeLists();
    void FillDateLists(int year, int month, int day, int hour);
    void OnListChosen(int id);
    void ShowList(QComboBox* list, const std::vector<int>& values, const char* format);

    // IZoomView.
    void SetToolButton(std::string_view name, bool pressed) override;
    void RedrawVideo() override;
    void StopAll() override;
    void PostReopenAtStoredTime() override;
    void WheelZoom(int channel, bool in, int x, int y) override;

    // ITimeNavigationView.
    std::optional<qarn::commands::RecordedHour> FindRecordedHour(int direction) override;
    void ResetVideoWindows() override;
    void ShowFoundDate(int year, int month, int day) override;
    void GoToDateTime(const qarn::view::GoToRequest& request) override;
    void GoToDay(const qarn::view::GoToRequest& request) override;
    void ShowPanoramaOff() override;
    void SetPositionSlider(int position) override;
    void MoveTimeLine(int position) override;
    qarn::view::CalendarDate ShownCalendarDate() const override;
    void StepCalendar(int years, int months) override;
    void SetSkinText(std::string_view name, const std::string& text) override;

    // IDateListView.
    void ShowMonths(const std::vector<int>& months) override;
    void ShowDays(const std::vector<int>& days) override;

    CViewerView& m_view;
    NavigationLinks m_links;
    qarn::commands::CurrentDate m_current;
    qarn::commands::CalendarClock m_calendar;
    qarn::commands::ListChoice m_choice;
    qarn::commands::DriveMode m_drives;
    qarn::commands::ZoomCommands m_zoom;
    qarn::commands::TimeNavigation m_time;
    qarn::commands::DateListCommands m_lists;
    std::array<QComboBox*, 4> m_listBoxes{}; // children of the view
    bool m_filling = false;
};

} // namespace qarn::viewqt
