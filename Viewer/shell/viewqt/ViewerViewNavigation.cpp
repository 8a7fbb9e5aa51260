/*
 * Turns navigation input, from form and skin buttons, sliders, the mouse wheel and packed times,
 * into zoom, time and calendar moves. The choices are made by m_zoom and m_time; this class hands
 * them the input and, as the target both are built with, carries their results out on the engine,
 * the skin and the form. Handlers refresh m_current through SyncCurrent before they pass input to
 * m_time, so steps start from the moment the view shows. A finished open comes back through
 * OnOpened or OnNothingOpened, which bring the date lists and calendar texts in line.
 */
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"

#include "Platform/Messages.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinButton.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QDateEdit>
#include <QTimeEdit>
#include <QWheelEvent>

namespace qarn::viewqt {
namespace {

using qarn::commands::Slider;

constexpr int kPreviousHour = 1120;
constexpr int kNextHour = 1121;
constexpr int kArrowUp = 1350;
constexpr int kArrowDown = 1351;
constexpr int kArrowLeft = 1352;
constexpr int kArrowRight = 1353;
// The four calendar ids run from 1354 to 1357 without a gap; OnCommand tests them as a range and
// uses the offset as an index.
constexpr int kCalendarYearUp = 1354;
constexpr int kCalendarMonthDown = 1357;
constexpr int kTimeLineStepMinutes = 60;
constexpr int kShowButton = 5;
constexpr int kHideButton = 0;

// The form's twin of a tool button of the skin.
int FormToolButton(std::string_view name)
{
    if (name == "Zoom")
        return qarn::commands::kZoomCommand;
    if (name == "Panorama")
        return qarn::commands::kPanoramaCommand;
    // Zero means the form has no such button; SetToolButton then sets the skin's button alone.
    return 0;
}

} // namespace

// The view's sites, engine and skin must exist before this runs, because the initializers and the
// Connect calls dereference them.
ViewerViewNavigation::ViewerViewNavigation(CViewerView& view, const NavigationLinks& links)
    : m_view(view), m_links(links),
      m_zoom({*view.m_sites, view.m_engine->State(), view.m_setup.display, *this, links.selected}),
      m_time({links.transport, m_zoom, *view.m_sites, view.m_engine->State(), links.gate, m_current, m_calendar,
          links.selected, *this}),
      m_lists(view.Drives(), m_drives, m_choice, links.transport, *this)
{
    // The volume starts from the engine's stored value, so the commands' volume state and the
    // engine agree before the first change.
    m_links.volume.volume = view.m_engine->State().nVolume.load();
    m_view.installEventFilter(this);
    ConnectFormButtons();
    ConnectSliders();
    MakeLists();
}

ViewerViewNavigation::~ViewerViewNavigation()
{
    m_view.removeEventFilter(this);
}

// Copies the view's position and the search-all-drives setting into the state the cores work from.
// The repeated flag is not touched here; OnOpened sets it from the open's outcome.
void ViewerViewNavigation::SyncCurrent()
{
    const qarn::view::ViewDateTime& position = m_view.m_position;
    // Year 0 stands for no position yet; the last known moment is then kept instead of being
    // overwritten with an empty one.
    if (position.year != 0)
        m_current.at = position;
    m_drives.searchAllDrives = m_view.m_engine->State().bSearchAllDrives.load() != 0;
}

// Returns true when the id belongs to navigation, even if nothing could move, and false so that
// the caller can try elsewhere. Zoom and panorama ids are offered to m_zoom first.
bool ViewerViewNavigation::OnCommand(int id)
{
    SyncCurrent();
    if (m_zoom.OnCommand(id))
        return true;
    qarn::playback::CVindexSearch* timeLine = m_view.m_skin->TimeLine();
    switch (id) {
    case kPreviousHour:
    case kNextHour:
        m_time.GoToRecordedHour(id == kNextHour ? 1 : -1);
        return true;
    case kArrowUp:
    case kArrowDown:
        // Without a time line the arrow ids still count as handled.
        if (timeLine)
            timeLine->MoveLeft(id == kArrowDown ? 1 : -1);
        return true;
    case kArrowLeft:
    case kArrowRight:
        if (timeLine)
            timeLine->MoveRight(id == kArrowRight ? kTimeLineStepMinutes : -kTimeLineStepMinutes);
        return true;
    default:
        break;
    }
    if (id >= kCalendarYearUp && id <= kCalendarMonthDown) {
        // The order must match the ids: 1356 - 1354 = 2 picks Calendar_Month_Up. Changing one
        // without the other would step the wrong way or by the wrong unit.
        static constexpr const char* kSteps[] = {
            "Calendar_Year_Up", "Calendar_Year_Down", "Calendar_Month_Up", "Calendar_Month_Down"};
        m_time.OnCalendarButton(kSteps[id - kCalendarYearUp]);
        return true;
    }
    return false;
}

void ViewerViewNavigation::OnZoomCrop()
{
    m_zoom.OnZoomCrop();
}

// Goes to the time in the time picker on the best known date: the date chosen in the lists, else
// the date shown, else the date picker's.
void ViewerViewNavigation::OnSearchTime()
{
    // Tested before the pause, so a search refused during another command's wait leaves playback
    // as it was.
    if (m_links.gate.busy)
        return;
    SyncCurrent();
    m_links.transport.OnPause();
    const QTime time = m_view.m_controls.TimePicker()->time();
    // The listed date; before any list choice, the date the view shows.
    const bool listed = m_choice.year > 0 && m_choice.month > 0 && m_choice.day > 0;
    qarn::view::GoToRequest request;
    // With nothing chosen in the lists, a view showing 5 March 2024 and a picker at 14:30:15, the
    // request is 5 March 2024, 14:30:15. The three list fields count only together, so a half-made
    // choice is never mixed with the shown date.
    request.at = {listed ? m_choice.year : m_current.at.year, listed ? m_choice.month : m_current.at.month,
        listed ? m_choice.day : m_current.at.day, time.hour(), time.minute(), time.second(), 0};
    // Year 0 can remain only when there is no full list choice and nothing has been shown yet.
    if (request.at.year == 0) {
        const QDate date = m_view.m_controls.DatePicker()->date();
        request.at.year = date.year();
        request.at.month = date.month();
        request.at.day = date.day();
    }
    m_links.commands.GoToDay(request);
}

void ViewerViewNavigation::OnGoToPackedTime(uint32_t packed)
{
    SyncCurrent();
    m_time.OnGoToPackedTime(packed);
}

void ViewerViewNavigation::OnGoToEventTime(uint32_t packed)
{
    SyncCurrent();
    m_time.OnGoToEventTime(packed);
}

// While a button is held, each repeat message steps the calendar; letting go sends the name on as
// a time button. Other messages only refresh the current state.
void ViewerViewNavigation::OnSkinButtonHeld(uint32_t message, const std::string& name)
{
    SyncCurrent();
    if (message == qarn::platform::WM_SKINBUTTON_REPEAT)
        m_time.OnCalendarButton(name);
    else if (message == qarn::platform::WM_SKINBUTTON_RELEASE)
        m_time.OnCalendarTimeButton(name);
}

void ViewerViewNavigation::OnCalendarClick(const std::string& name)
{
    SyncCurrent();
    // A click does in one go what holding and releasing do in two messages, but the second part
    // runs only if the first accepted the name.
    if (m_time.OnCalendarButton(name))
        m_time.OnCalendarTimeButton(name);
}

// Brings the repeated flag, calendar and lists in line with a finished open. A pending or failed
// one returns early, so these keep their former values.
void ViewerViewNavigation::OnOpened(const qarn::view::FileOpenOutcome& outcome)
{
    if (outcome.pending || !outcome.timeError.empty())
        return;
    // The view took the moment shown as its own (ShowOpenOutcome).
    SyncCurrent();
    m_current.repeated = outcome.repeated;
    // The calendar's buttons loaded the day: their hour and minute stay.
    if (m_calendar.dayLoaded) {
        // The flag serves one open: once cleared, the next ordinary open sets the calendar's hour
        // and minute from its own outcome again.
        m_calendar.dayLoaded = false;
    } else {
        m_calendar.hour = outcome.hour;
        m_calendar.minute = outcome.minute;
    }
    if (m_view.m_skin->Loaded())
        m_time.ShowCalendarTexts();
    FillDateLists(m_current.at.year, m_current.at.month, m_current.at.day, outcome.hour);
}

// Shows the date that was asked for although nothing opened there. m_current is left alone, since
// the view did not move.
void ViewerViewNavigation::OnNothingOpened(const qarn::view::ViewDateTime& at)
{
    // QDate accepts negative years, so the year is tested separately.
    if (at.year <= 0 || !QDate::isValid(at.year, at.month, at.day))
        return;
    ShowFoundDate(at.year, at.month, at.day);
    FillDateLists(at.year, at.month, at.day, at.hour);
    m_calendar.hour = at.hour;
    m_calendar.minute = at.minute;
    if (m_view.m_skin->Loaded())
        m_time.ShowCalendarTexts();
}

// The selected channel's sound plays at the volume; the others stay as the
// layout set them.
void ViewerViewNavigation::ApplyVolume(int volume)
{
    PlayState& state = m_view.m_engine->State();
    // Stored before the channel checks, so the volume is remembered even when no channel is
    // selected or the selected one is closed.
    state.nVolume = volume;
    m_links.volume.volume = volume;
    const int selected = m_links.selected;
    if (selected < 0 || selected >= m_view.m_channelCount)
        return;
    qarn::view::IViewSite& site = m_view.m_sites->Site(selected);
    if (site.IsOpen())
        site.SetAudioVolume(volume);
}

void ViewerViewNavigation::ShowZoomCropFor(int channel)
{
    CxSkinButton2* crop = m_view.m_skin->Button("Zoom_Crop");
    if (!crop || channel < 0 || channel >= m_view.m_channelCount)
        return;
    const bool playing = m_view.m_sites->Site(channel).IsOpen();
    ShowSkinButton(crop, playing ? kShowButton : kHideButton);
}

void ViewerViewNavigation::KeepPanoramaTime(int channel)
{
    if (channel < 0 || channel >= m_view.m_channelCount)
        return;
    const SlotTime shown = m_view.m_sites->Site(channel).DecodedTime();
    // Without a decoded picture the site has no time to give, and the stored time stays.
    if (shown != kNoSlotTime)
        m_view.m_engine->State().nTimeMs = static_cast<int32_t>(shown);
}

// Clears the source channel and the cursor but not the panorama mode itself; the button is
// therefore set from the mode's current state and may stay pressed.
void ViewerViewNavigation::ResetPanorama()
{
    PlayState& state = m_view.m_engine->State();
    state.panoramaChannel = -1;
    SetToolButton("Panorama", state.panorama.load() != 0);
    m_view.m_engine->ResetPanoramaCursor();
    // Runs after the channel is set to -1, so the windows redraw with no panorama source. Sites
    // without a window are skipped.
    for (int c = 0; c < m_view.m_engine->SiteCount(); ++c)
        if (qarn::engine::IVideoWindow* window = m_view.m_engine->Site(c).VideoWindow())
            window->RedrawWithoutForwardedPicture();
}

// The wheel over the view or a tile: the selected channel's zoom takes it;
// the base handling runs in every case. The point goes on in screen
// coordinates: the site finds it in its window's rectangle on the screen.
bool ViewerViewNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::Wheel && m_view.m_start->Gate().AcceptsUserInput()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = wheel->globalPosition().toPoint();
        m_zoom.OnMouseWheel(wheel->angleDelta().y(), at.x(), at.y());
    }
    // The base returns false, so the wheel event still reaches the view after the zoom has seen
    // it.
    return QObject::eventFilter(watched, event);
}

// The form's zoom, panorama and hour buttons go through the view's one
// dispatch, as its other buttons do.
void ViewerViewNavigation::ConnectFormButtons()
{
    for (const int id : {qarn::commands::kZoomCommand, qarn::commands::kPanoramaCommand, kPreviousHour, kNextHour})
        if (CTrackLookButton* button = m_view.m_controls.Button(id))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, id] {
                // The gate is asked at each click, not when connecting, because the buttons are
                // wired before input may be accepted.
                if (m_view.m_start->Gate().AcceptsUserInput())
                    m_view.m_commands->Dispatch(qarn::platform::WM_COMMAND, static_cast<uintptr_t>(id), 0);
            });
}

// The skin's sliders by name (the form's own are the commands'): thumb-track
// while dragged, end-track when let go.
void ViewerViewNavigation::ConnectSliders()
{
    // Without a loaded skin there are no skin sliders to wire.
    if (!m_view.m_skin->Loaded())
        return;
    for (const char* name : {"Volume_Slider", "Vindex_SliderTime", "Speed_Slider", "Play_Pos_Slider"}) {
        CBitmapSliderCtrl* slider = m_view.m_skin->Slider(name);
        if (!slider)
            continue;
        const Slider kind = qarn::commands::SliderOf(0, name);
        // Qt emits sliderMoved while the user holds the slider, so setting the value of a slider
        // nobody holds does not come back as a seek.
        QObject::connect(slider, &QAbstractSlider::sliderMoved, this,
            [this, kind](int position) { OnSlider(kind, qarn::commands::kThumbTrack, position); });
        // sliderReleased carries no position, so the end-track code reads it from the slider.
        QObject::connect(slider, &QAbstractSlider::sliderReleased, this,
            [this, kind, slider] { OnSlider(kind, qarn::commands::kEndTrack, slider->value()); });
    }
    if (CBitmapSliderCtrl* rows = m_view.m_skin->Slider("Vindex_SliderChannel"))
        QObject::connect(rows, &QAbstractSlider::sliderMoved, this, [this](int position) {
            if (qarn::playback::CVindexSearch* timeLine = m_view.m_skin->TimeLine())
                timeLine->ScrollHours(position);
        });
}

void ViewerViewNavigation::OnSlider(Slider slider, int code, int position)
{
    if (!m_view.m_start->Gate().AcceptsUserInput())
        return;
    SyncCurrent();
    m_time.OnHScroll(slider, code, position);
}

// Keeps the skin's button and its form twin in the same state; either may be absent.
void ViewerViewNavigation::SetToolButton(std::string_view name, bool pressed)
{
    if (CxSkinButton2* button = m_view.m_skin->Button(std::string(name)))
        SetSkinButtonCheck(button, pressed);
    if (const int id = FormToolButton(name))
        if (CTrackLookButton* button = m_view.m_controls.Button(id))
            button->SetCheck(pressed);
}

void ViewerViewNavigation::RedrawVideo()
{
    m_view.RedrawChannels();
}

void ViewerViewNavigation::StopAll()
{
    m_links.commands.StopAll();
}

// Posted instead of called, so the reopen takes its turn among the view's messages and does not
// run inside the caller.
void ViewerViewNavigation::PostReopenAtStoredTime()
{
    m_view.PostViewMessage(qarn::platform::WM_VIEW_REOPEN, 0, 0);
}

void ViewerViewNavigation::WheelZoom(int channel, bool in, int x, int y)
{
    m_view.m_engine->Site(channel).OnMouseWheelZoom(in ? 1 : 0, x, y);
}

// The file manager steps from the hour the view shows to the recorded hour
// before or after it.
std::optional<qarn::commands::RecordedHour> ViewerViewNavigation::FindRecordedHour(int direction)
{
    qarn::playback::clsFileManager& files = m_view.m_files;
    const qarn::view::ViewDateTime& at = m_current.at;
    if (at.year == 0)
        return std::nullopt;
    qarn::platform::LocalTime shown;
    shown.year = at.year;
    shown.month = at.month;
    shown.day = at.day;
    shown.hour = at.hour;
    // The file manager must stand on the shown hour before it can step; if that hour cannot be
    // loaded there is no starting point and no result.
    if (files.LoadHourForTime(shown, m_current.repeated, files.CdOnly()) == 0)
        return std::nullopt;
    if (files.StepToAdjacentHour(direction) == 0)
        return std::nullopt;
    // The step leaves its result in the file manager's own fields. This is the view's shared
    // object, so its position has moved too.
    return qarn::commands::RecordedHour{files.year, files.month, files.day, files.hour, files.repeated};
}

void ViewerViewNavigation::ResetVideoWindows()
{
    for (int c = 0; c < m_view.m_channelCount; ++c)
        if (CVideoWnd* window = m_view.m_windows[static_cast<size_t>(c)])
            window->SetCentered(false);
}

void ViewerViewNavigation::ShowFoundDate(int year, int month, int day)
{
    m_view.m_controls.DatePicker()->setDate(QDate(year, month, day));
    if (m_view.m_calendar)
        m_view.m_calendar->SetCurrentDate(QDate(year, month, day));
}

void ViewerViewNavigation::GoToDateTime(const qarn::view::GoToRequest& request)
{
    m_view.GoTo(request);
}

void ViewerViewNavigation::GoToDay(const qarn::view::GoToRequest& request)
{
    m_links.commands.GoToDay(request);
}

void ViewerViewNavigation::ShowPanoramaOff()
{
    m_view.m_engine->State().panoramaChannel = -1;
    m_view.RedrawChannels();
}

void ViewerViewNavigation::SetPositionSlider(int position)
{
    m_view.SetPosition(position);
}

void ViewerViewNavigation::MoveTimeLine(int position)
{
    if (qarn::playback::CVindexSearch* timeLine = m_view.m_skin->TimeLine())
        timeLine->SetPosition(position);
}

qarn::view::CalendarDate ViewerViewNavigation::ShownCalendarDate() const
{
    // Without a calendar the default QDate is invalid, and the date picker's date is used instead.
    const QDate shown = m_view.m_calendar ? m_view.m_calendar->SelectedDate() : QDate();
    const QDate date = shown.isValid() ? shown : m_view.m_controls.DatePicker()->date();
    return {date.year(), date.month(), date.day()};
}

// The calendar moves by years or months and the view goes to the start of
// the day it then shows.
void ViewerViewNavigation::StepCalendar(int years, int months)
{
    const std::optional<qarn::view::CalendarDate> next =
        qarn::view::StepCalendar(ShownCalendarDate(), years, months, 0);
    // No resulting date means the controls and the view stay where they are.
    if (!next)
        return;
    ShowFoundDate(next->year, next->month, next->day);
    FillDateLists(next->year, next->month, next->day, 0);
    // Must be set before the go-to, because OnOpened reads it when that open ends. If the calendar
    // stands at 9:30, the view opens the new day at 0:00, yet OnOpened sees the flag and leaves
    // 9:30 in place.
    m_calendar.dayLoaded = true;
    m_view.GoTo({{next->year, next->month, next->day, 0, 0, 0, 0}, 0, false});
    m_time.ShowCalendarTexts();
}

void ViewerViewNavigation::SetSkinText(std::string_view name, const std::string& text)
{
    m_view.m_skin->Layout().SetText(&m_view, std::string(name), text);
}

} // namespace qarn::viewqt
