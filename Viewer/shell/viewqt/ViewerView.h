#pragma once

// CViewerView: the main view, in its skin when the skin file loads, else in
// the form layout. It owns the playback engine and its site table, hands the
// engine the channels' video windows, serves the engine as its view (posted
// messages become queued calls on this thread), runs the view's timers on
// QTimers and wires the skin's or the form's controls to the view's core:
// start-up, layout of the tiles, and the go-to of the date and time pickers
// with Search. Its commands (transport, channels and modes, the hand-off, and
// the one dispatch of every message it is sent or posted) are
// ViewerViewCommands.

#include "Platform/Clock.h"
#include "Platform/KeyStore.h"
#include "Platform/Prompter.h"
#include "Viewer/display/window/CodecTable.h"
#include "Viewer/display/window/VideoWindowLinks.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/engine/FileManagerIndex.h"
#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/playback/windows/ViewMessages.h"
#include "Viewer/shell/FrameView.h"
#include "Viewer/shell/skinview/MainViewSkin.h"
#include "Viewer/shell/view/ChannelLayout.h"
#include "Viewer/shell/view/EngineViewSites.h"
#include "Viewer/shell/view/FileOpenAndCommand.h"
#include "Viewer/shell/view/Mpeg4Restriction.h"
#include "Viewer/shell/view/RefreshScreen.h"
#include "Viewer/shell/view/GoToDateTime.h"
#include "Viewer/shell/view/ViewStart.h"
#include "Viewer/shell/viewqt/GuiCallQueue.h"
#include "Viewer/shell/viewqt/QtTimerHost.h"
#include "Viewer/shell/viewqt/TemplateCalendar.h"
#include "Viewer/skin/calendar/MonthCalCtrlX.h"
#include "Viewer/shell/viewqt/TemplateControls.h"
#include "Viewer/shell/viewqt/VideoSiteLink.h"
#include "Viewer/shell/viewqt/ViewArchiveUi.h"
#include "Viewer/shell/viewqt/ViewerViewToolsSetup.h"

#include <QDateTime>
#include <QImage>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class CVideoWnd;

namespace qarn::viewqt {

class ViewerViewCommands;

// The stored settings the view applies at its start, before any site exists.
struct ViewerStoredOptions {
    int bufTime = 4;
    bool drawOption = true;
    bool oneChannelStyle = true;
    // The OEM edition: the video windows' overlay places, the backup
    // dialog's format buttons, the Japanese speed texts.
    bool oem = false;
    // The volume to start at (0..10000, -1 muted); none keeps the default.
    std::optional<int> volume{};
};

struct ViewerViewSetup {
    qarn::platform::Prompter& prompter;
    qarn::platform::Clock& clock;
    DisplayResources& display;
    const qarn::display::CodecTable& codec;
    int channelCount = 16;
    qarn::view::StartOptions start{};
    // The start-up password check, told whether the skin started; empty
    // accepts.
    std::function<bool(bool skinStart)> checkStartPassword{};
    // Closes the program (Power, or a refused start-up password).
    std::function<void()> close{};
    // The 800 x 600 form background.
    QImage background{};
    ToolTipText toolTips{};
    // The application profile the screen mode is kept in; none keeps nothing.
    qarn::platform::KeyStore* profile = nullptr;
    // The language skin; without one, or when it does not load, the form.
    // Its program path and resolver also find the form's logos.
    qarn::skinview::MainViewSkinFiles skin{};
    // The recorder's video encoder is MPEG-4.
    bool mpeg4Recorder = false;
    // The user-interface language's index, and the recorded days of a month
    // for the calendar (none: no day is marked).
    int languageIndex = 0;
    CMonthCalCtrlEx::DayMaskCallback recordedDays{};
    // The Tools menu's flags, the outside programs and the dialogs.
    ViewerToolsSetup tools{};
    // The processor clock the settings found (0: unknown), and the sampler
    // of the processor use the engine's load throttle reads.
    uint32_t processorMhz = 0;
    std::function<std::optional<int>()> sampleProcessorUse{};
    // What the stored settings decided for the play state and the view.
    ViewerStoredOptions stored{};
};

// Writes the stored settings into the play state.
void ApplyStoredOptions(PlayState& state, const ViewerStoredOptions& stored);

class CViewerView : public QWidget,
                    public qarn::shell::FrameView,
                    private ViewServices,
                    private qarn::display::IVideoView,
                    private qarn::view::IViewStartActions,
                    private qarn::view::IRefreshScreen,
                    private qarn::playback::ViewMessages {
public:
    explicit CViewerView(ViewerViewSetup setup, QWidget* parent = nullptr);
    ~CViewerView() override;

    // FrameView.
    QWidget* Widget() override { return this; }
    bool Ready() const override { return m_start && m_start->Started(); }
    bool Busy() const override;
    void GoToPackedDateTime(int32_t wParam, int32_t lParam) override;
    int64_t HandleMessage(uint32_t message, int32_t wParam, int32_t lParam) override;
    // The window closes: Power's cleaning and stop.
    void StopAllChannels() override;
    void SaveSettings() override;

    const TemplateControls& Controls() const { return m_controls; }
    qarn::skinview::MainViewSkin& Skin() { return *m_skin; }
    // The form's calendar; none in a skin without a search slider.
    TemplateCalendar* CalendarEx() const { return m_calendarEx; }
    // The skin's calendar beside its time line; none without one.
    CMonthCalCtrlX* SkinCalendar() const { return m_calendar; }
    // The time of day the skin's clock last drew (invalid before the first
    // refresh or without a skin) and the play-position slider's value.
    const QDateTime& SkinClock() const { return m_clock; }
    int PlayPosition() const;
    CVideoWnd* VideoWindow(int channel) const { return m_windows[static_cast<size_t>(channel)]; }
    qarn::engine::PlaybackEngine& Engine() { return *m_engine; }
    // The drive table: the setup's, else the process-wide one.
    const qarn::platform::Volumes& Drives() const;
    ViewerViewCommands& Commands() { return *m_commands; }
    const ViewArchiveUi& ArchiveUi() const { return *m_archiveUi; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<qarn::engine::IVideoWindow> MakeVideoWindow(int channel);
    void OnSearch();
    void GoTo(const qarn::view::GoToRequest& request);
    void ShowPosition(int hour, int minute, int second, int sliderPosition);
    void StopClock();
    // The skin's part (ViewerViewSkin.cpp).
    void LoadViewSkin();
    void SetupCalendars();
    void SetupSkinCalendar();
    void SetUpSliders();
    CBitmapSliderCtrl* PositionSlider() const;
    void OnSkinButton(uint32_t message, CxSkinButton2* button, const std::string& name);
    // What the refresh and the channels' reports change (ViewerViewOutcomes.cpp).
    qarn::view::Mpeg4Inputs Mpeg4Situation() const;
    void ApplyMpeg4Restriction(const qarn::view::Mpeg4Restriction& restriction);
    void ShowOpenOutcome(const qarn::view::FileOpenOutcome& outcome);
    QDate ShownRecordingDate() const;

    // ViewServices.
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int SelectedChannel() const override { return m_selected.load(); }
    ViewRect SkinVideoArea() const override { return m_skin->Lookups().GetMainScreenRect(); }
    bool HasTimeLine() const override { return m_skin->Lookups().HasTimeLine(); }
    void SetTimeLineRowTitle(int channel, const std::string& title) override;
    std::string ApplicationName() const override;

    // IVideoView.
    bool OemLayout() const override { return m_setup.stored.oem; }
    int ChannelCount() const override { return m_channelCount; }
    void StopChannel(int channel) override;
    void KeepPanoramaTime(int channel) override;
    void ResetPanorama() override;
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // IViewStartActions.
    void InitializeSites() override;
    void ShowChannelLayout(int mode, int channel) override;
    void ResetChannelOrder() override;
    void StopAll() override;
    void RedrawChannels() override;
    bool CheckStartPassword() override;
    void PowerOff() override;
    void EnableTemplateButtons(const std::array<int, 3>& ids) override;
    void GoToDay(const qarn::view::ViewDateTime& at) override;
    void ShowRefresh(const qarn::view::RefreshOutcome& outcome, SlotTime currentTime) override;

    // IRefreshScreen.
    void Pause() override;
    void ApplyControls(const qarn::view::ControlStates& states) override;
    void SetPosition(int sliderPosition) override;
    void DrawClock(SlotTime currentTime) override;

    ViewerViewSetup m_setup;
    const int m_channelCount;
    QtTimerHost m_timerHost;
    GuiCallQueue m_ui;
    qarn::display::VideoWindowShared m_shared;
    qarn::playback::clsFileManager m_files;
    std::unique_ptr<ViewArchiveUi> m_archiveUi;
    qarn::engine::FileManagerIndex m_index;
    std::array<std::unique_ptr<VideoSiteLink>, qarn::engine::kMaxChannels> m_links;
    std::array<CVideoWnd*, qarn::engine::kMaxChannels> m_windows{};
    std::unique_ptr<qarn::engine::PlaybackEngine> m_engine;
    std::unique_ptr<qarn::view::EngineViewSites> m_sites;
    qarn::view::ViewTimes m_times;
    std::unique_ptr<qarn::view::ViewStart> m_start;
    TemplateControls m_controls;
    std::unique_ptr<qarn::skinview::MainViewSkin> m_skin;
    TemplateCalendar* m_calendarEx = nullptr; // a child of the view
    CMonthCalCtrlX* m_calendar = nullptr;     // a child of the view
    // The commands reach the view's parts as the view's own code does.
    friend class ViewerViewCommands;
    friend class ViewerViewTools;
    friend class ViewerViewNavigation;
    std::unique_ptr<ViewerViewCommands> m_commands;
    qarn::view::ChannelLayoutPlan m_layout;
    qarn::view::ViewDateTime m_position;
    std::atomic<int> m_selected{0};
    // The skin's clock: the time of day the refresh last showed.
    QDateTime m_clock;
    bool m_clockDaylight = false;
    bool m_sitesInitialized = false;
    bool m_clockRunning = false;
};

} // namespace qarn::viewqt
