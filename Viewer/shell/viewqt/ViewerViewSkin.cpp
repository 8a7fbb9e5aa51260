// The view's skin: loading it in place of the form, the sliders of either,
// and the skin's buttons heard by the view.
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"

#include "Platform/Messages.h"
#include "Viewer/shell/viewqt/TemplateLogos.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"

namespace qarn::viewqt {
namespace {

constexpr int kSpeedSlider = 1142;
constexpr int kPositionSlider = 1143;
constexpr int kVolumeSlider = 1299;
constexpr int kSecondsPerHour = 3600;
constexpr int kMiddleSpeed = 3;
constexpr int kTopSpeedStep = 6;
constexpr int kVolumeSteps = 10;
constexpr int kVolumePerStep = 1000;
constexpr int kEnglishLanguage = 3;

} // namespace

void CViewerView::LoadViewSkin()
{
    m_skin = std::make_unique<qarn::skinview::MainViewSkin>(*this, m_setup.skin, m_channelCount,
        [this](uint32_t message, CxSkinButton2* button, const std::string& name) {
            OnSkinButton(message, button, name);
        },
        static_cast<qarn::playback::ViewMessages*>(this));
    m_setup.start.skin = m_skin->Loaded();
    // What plays reads it: the pacing of the skin's speeds, the time line's
    // row titles.
    m_engine->State().skinDialogCount = m_skin->DialogCount();
    m_engine->State().bSkin = m_skin->DialogCount();
    SetupCalendars();
    if (m_skin->Loaded()) {
        m_controls.HideAll();
        return;
    }
    const std::string& program = m_setup.skin.programPath;
    m_setup.background = BackgroundWithLogos(m_setup.background, m_channelCount,
        program.substr(0, program.rfind('\\') + 1), m_setup.skin.resolve);
}

// The form's calendar serves the form, and a skin that searches with a
// slider as the form does.
void CViewerView::SetupCalendars()
{
    if (!m_skin->Loaded() || m_skin->Slider("SearchSlider"))
        m_calendarEx = new TemplateCalendar(*this, *m_controls.DatePicker(), m_setup.languageIndex, m_setup.recordedDays);
    SetupSkinCalendar();
}

// The skin's calendar beside its time line, on its "Calendar" rectangle:
// shown at once unless the skin has a button that shows it. Its marks are
// the recorded days; choosing a day goes to the start of that day.
void CViewerView::SetupSkinCalendar()
{
    const PixelRect place = m_skin->Lookups().GetRect("Calendar");
    if (!m_skin->Loaded() || !m_skin->Lookups().HasTimeLine() || place.IsEmpty())
        return;
    const QString font = QString::fromStdString(m_skin->Lookups().GetSkinString("DisplayFontName", "Arial"));
    m_calendar = new CMonthCalCtrlX(font, m_setup.languageIndex == kEnglishLanguage, this);
    m_calendar->setGeometry(place.left, place.top, place.Width(), place.Height());
    m_calendar->SetMonthChangedCallback([this](int year, int month, int, CMonthCalCtrlX::DayMarks& marks) {
        const int32_t mask =
            m_setup.recordedDays ? m_setup.recordedDays(QDate(year, month, 1).toString("yyyyMMdd").toStdString()) : 0;
        for (size_t day = 0; day < marks.size(); ++day)
            marks[day] = (mask >> day) & 1;
    });
    m_calendar->SetDaySelectedCallback([this](int year, int month, int day, int32_t) {
        if (m_start->Gate().AcceptsUserInput())
            GoToDay({year, month, day, 0, 0, 0, 0});
    });
    const qarn::platform::LocalTime now = m_setup.clock.Now();
    m_calendar->SetCurrentDate(QDate(now.year, now.month, now.day));
    m_calendar->setVisible(m_skin->Button("CalendarOnOff") == nullptr);
}

// The skin's slider of a name when the skin has it, else the form's own.
void CViewerView::SetUpSliders()
{
    CBitmapSliderCtrl* speed = m_skin->Loaded() ? m_skin->Slider("Speed_Slider") : m_controls.Slider(kSpeedSlider);
    if (speed) {
        speed->setRange(0, kTopSpeedStep);
        speed->setValue(kMiddleSpeed);
    }
    if (CBitmapSliderCtrl* position = PositionSlider())
        position->setRange(0, kSecondsPerHour - 1);
    const int volume = m_engine->State().nVolume.load();
    if (CBitmapSliderCtrl* skinVolume = m_skin->Slider("Volume_Slider")) {
        skinVolume->setRange(0, kVolumeSteps);
        if (volume > 0)
            skinVolume->setValue(volume / kVolumePerStep);
    } else if (CBitmapSliderCtrl* formVolume = m_controls.Slider(kVolumeSlider)) {
        formVolume->setRange(0, kVolumeSteps * kVolumePerStep);
    }
}

CBitmapSliderCtrl* CViewerView::PositionSlider() const
{
    return m_skin->Loaded() ? m_skin->Slider("Play_Pos_Slider") : m_controls.Slider(kPositionSlider);
}

void CViewerView::SetTimeLineRowTitle(int channel, const std::string& title)
{
    if (qarn::playback::CVindexSearch* timeLine = m_skin->TimeLine())
        timeLine->SetChannelName(channel, title);
}

// The buttons of the skin reach the view as its form's twins do.
void CViewerView::OnSkinButton(uint32_t message, CxSkinButton2* button, const std::string& name)
{
    if (message == qarn::platform::WM_SKINBUTTON_REPEAT || message == qarn::platform::WM_SKINBUTTON_RELEASE) {
        if (m_start->Gate().AcceptsUserInput())
            m_commands->Navigation().OnSkinButtonHeld(message, name);
        return;
    }
    if (message != qarn::platform::WM_SKINBUTTON_CLICK)
        return;
    if (name == "Search")
        OnSearch();
    else
        m_commands->OnSkinClick(button, name);
}

} // namespace qarn::viewqt
