// What the view's refresh and its channels' reports change on the screen:
// the pause at the end of the recordings, the transport buttons, the
// position slider, the skin's clock, and the MPEG-4 restriction of the
// layouts.
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"

#include "Platform/Prompter.h"
#include "Viewer/shell/view/ChannelCommands.h"
#include "Viewer/shell/view/ControlTargets.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"

#include <QDateEdit>
#include <QDateTime>

#include <unistd.h>

namespace qarn::viewqt {
namespace {

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

} // namespace

void CViewerView::ShowRefresh(const qarn::view::RefreshOutcome& outcome, SlotTime currentTime)
{
    qarn::view::ShowRefreshOutcome(outcome, currentTime, *this);
}

// Every open channel met the end of its recording: they stop where they are.
void CViewerView::Pause()
{
    for (int n = 0; n < m_sites->ChannelCount(); ++n)
        m_sites->Site(n).ExecuteCommand(qarn::view::kCommandStop, 0);
    m_engine->State().playMode = kPlayPause;
}

void CViewerView::ApplyControls(const qarn::view::ControlStates& states)
{
    qarn::view::ApplyControlStates(states, m_channelCount, m_skin->Lookups(), m_controls);
}

void CViewerView::SetPosition(int sliderPosition)
{
    if (CBitmapSliderCtrl* position = PositionSlider())
        position->setValue(sliderPosition);
}

int CViewerView::PlayPosition() const
{
    const CBitmapSliderCtrl* position = PositionSlider();
    return position ? position->value() : -1;
}

// The skin's date and time of day and the time line's cursor; the form has
// neither.
void CViewerView::DrawClock(SlotTime currentTime)
{
    if (!m_skin->Loaded())
        return;
    if (qarn::playback::CVindexSearch* timeLine = m_skin->TimeLine())
        timeLine->SelectChannel(static_cast<uint32_t>(currentTime));
    const qarn::platform::LocalTime now = m_setup.clock.Now();
    m_clock = QDateTime(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second));
    m_clockDaylight = now.daylight;
    update();
}

// The date of the recording the selected channel shows, else of the first
// open channel's; invalid when none is open.
QDate CViewerView::ShownRecordingDate() const
{
    const int selected = m_selected.load();
    uint32_t found = 0;
    for (int c = 0; c < m_engine->SiteCount(); ++c) {
        const qarn::engine::CClientSite& site = m_engine->Site(c);
        const uint32_t date = site.IsOpen() ? site.RecordingDate() : 0;
        if (date != 0 && (found == 0 || c == selected))
            found = date;
    }
    if (found == 0)
        return {};
    return QDate(static_cast<int>(found >> 16), static_cast<int>(found >> 8 & 0xFF), static_cast<int>(found & 0xFF));
}

// Every open channel reported its first picture: the position they carry on
// from, and the layouts their pictures allow.
void CViewerView::ShowOpenOutcome(const qarn::view::FileOpenOutcome& outcome)
{
    if (outcome.pending)
        return;
    if (qarn::playback::CVindexSearch* timeLine = m_skin->TimeLine())
        timeLine->SelectChannel(static_cast<uint32_t>(outcome.time));
    ApplyMpeg4Restriction(outcome.mpeg4);
    if (outcome.timeError.empty())
        ShowPosition(outcome.hour, outcome.minute, outcome.second, outcome.sliderPosition);
    // The pickers and the calendar show the day of the pictures shown, also
    // when the go-to asked for a day without recordings and landed on another.
    // Each is compared on its own: a start line sets the pickers before the
    // skin's calendar, which would otherwise keep today.
    const QDate shown = ShownRecordingDate();
    if (shown.isValid()) {
        if (shown != m_controls.DatePicker()->date())
            m_controls.DatePicker()->setDate(shown);
        if (m_calendar && shown != m_calendar->SelectedDate())
            m_calendar->SetCurrentDate(shown);
    }
    // The view's moment becomes the one shown, on the day of its recording:
    // the date lists, the calendar's hour buttons, a time line click, the next
    // and previous hour and the reopen after a layout change go on from it,
    // not from the day and hour last asked for.
    if (outcome.timeError.empty()) {
        if (shown.isValid()) {
            m_position.year = shown.year();
            m_position.month = shown.month();
            m_position.day = shown.day();
        }
        m_position.hour = outcome.hour;
        m_position.minute = outcome.minute;
        m_position.second = outcome.second;
    }
    m_commands->Navigation().OnOpened(outcome);
}

qarn::view::Mpeg4Inputs CViewerView::Mpeg4Situation() const
{
    return {m_setup.mpeg4Recorder, PhysicalMemoryBytes(), m_selected.load()};
}

void CViewerView::ApplyMpeg4Restriction(const qarn::view::Mpeg4Restriction& restriction)
{
    qarn::view::ControlStates states;
    states.enabled[qarn::view::Control::Mode09] = !restriction.restrict9And16;
    states.enabled[qarn::view::Control::Mode16] = !restriction.restrict9And16;
    ApplyControls(states);
    if (restriction.fourTilesFrom < 0)
        return;
    ShowChannelLayout(4, restriction.fourTilesFrom);
    m_setup.prompter.PostMessageBox(
        qarn::view::kMpeg4LayoutMessage, ApplicationName(), qarn::platform::MB_OK | qarn::platform::MB_ICONEXCLAMATION);
}

} // namespace qarn::viewqt
