/*
 * Builds the view around a playback engine and carries requests from the controls to it. The
 * constructor sets up file manager, engine, sites, start sequence and commands in the order they
 * depend on each other, and the destructor stops the clock and the channels before taking those
 * parts down. A go-to loads the day's recordings, sends the shown group of channels to the moment
 * and then handles the reports that were held. A layout request becomes a plan, whose mode and
 * selected channel are copied to the command state and the view so that they agree.
 */
#include "Viewer/shell/viewqt/ViewerView.h"

#include "Platform/Volumes.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/playback/engine/SiteAudioPlayer.h"
#include "Viewer/playback/windows/TimeLineDayLoad.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/view/GoToDateTime.h"
#include "Viewer/shell/view/SiteStart.h"
#include "Viewer/shell/view/ViewSettingsStores.h"
#include "Viewer/shell/viewqt/ViewPosWindow.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"
#include "Viewer/shell/viewqt/ViewerViewTools.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QDateEdit>
#include <QPainter>
#include <QTimeEdit>

#include <algorithm>

namespace qarn::viewqt {
namespace {

constexpr int kSearchButton = 1033;

} // namespace

// Without a stored volume, nVolume keeps the value it has. A stored 12000 becomes 10000, and -5
// becomes -1, the muted setting.
void ApplyStoredOptions(PlayState& state, const ViewerStoredOptions& stored)
{
    state.nBufTime = stored.bufTime;
    state.drawingOption = stored.drawOption ? 1 : 0;
    state.bOneChannelStyle = stored.oneChannelStyle ? 1 : 0;
    // A stored volume outside the slider's range is brought within it.
    if (stored.volume)
        state.nVolume = std::clamp(*stored.volume, -1, 10000);
}

// The setup is moved into m_setup first, so the channel count and the tool tips are read from the
// member and not from the emptied parameter.
CViewerView::CViewerView(ViewerViewSetup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_channelCount(m_setup.channelCount), m_timerHost(this),
      m_ui(this), m_index(m_files), m_controls(*this, m_channelCount, m_setup.toolTips)
{
    setFixedSize(800, 600);
    m_files.SetChannelCount(m_channelCount);
    m_files.SetClock(m_setup.clock);
    m_archiveUi = std::make_unique<ViewArchiveUi>(*this, m_setup.prompter);
    m_files.SetUi(m_archiveUi.get());
    // The makers look up m_engine when they are called, not when this list is built. It is still
    // null here, so none of them may run before the assignment below.
    qarn::engine::EngineServices services{*this, m_setup.prompter, m_ui, m_timerHost, m_setup.clock,
        m_setup.display, [this](int channel) { return MakeVideoWindow(channel); },
        [this](int channel) -> std::unique_ptr<qarn::engine::IPosWindow> {
            // ViewMessages is a private base, so the conversion has to be made inside the class;
            // make_unique could not do it from the bare view.
            qarn::playback::ViewMessages& messages = *this;
            return std::make_unique<ViewPosWindow>(*m_engine, channel, messages, this);
        },
        [this](int) { return std::make_unique<qarn::engine::SiteAudioPlayer>(m_setup.clock, m_setup.prompter); },
        m_setup.sampleProcessorUse};
    m_engine = std::make_unique<qarn::engine::PlaybackEngine>(services, m_channelCount);
    m_engine->SetRecordingIndex(&m_index);
    // The view starts paused: a Search shows its pictures and waits for Play.
    m_engine->State().playMode = kPlayPause;
    m_engine->State().processorMhz = m_setup.processorMhz;
    ApplyStoredOptions(m_engine->State(), m_setup.stored);
    m_sites = std::make_unique<qarn::view::EngineViewSites>(*m_engine);
    LoadViewSkin();
    qarn::view::IViewStartActions& actions = *this;
    m_start = std::make_unique<qarn::view::ViewStart>(
        m_timerHost, m_setup.clock, *m_sites, m_engine->State(), m_times, actions, m_setup.start);
    if (CTrackLookButton* search = m_controls.Button(kSearchButton))
        connect(search, &QAbstractButton::clicked, this, [this] { OnSearch(); });
    SetUpSliders();
    const qarn::platform::LocalTime now = m_setup.clock.Now();
    m_controls.DatePicker()->setDate(QDate(now.year, now.month, now.day));
    if (m_setup.start.commandLineStart) {
        // The pickers start at the start line's moment, so Search goes there.
        const qarn::view::ViewDateTime& at = m_setup.start.start;
        m_controls.DatePicker()->setDate(QDate(at.year, at.month, at.day));
        m_controls.TimePicker()->setTime(QTime(at.hour, at.minute, at.second));
        if (m_calendar && QDate::isValid(at.year, at.month, at.day))
            m_calendar->SetCurrentDate(QDate(at.year, at.month, at.day));
    }
    // The commands' constructor uses the sites, the engine's state, the controls and the skin, so
    // all of these must exist by now.
    m_commands = std::make_unique<ViewerViewCommands>(*this);
    // Arming comes last because the start actions reach nearly everything built above;
    // ShowChannelLayout, for one, needs m_commands and m_skin.
    m_start->Arm();
}

CViewerView::~CViewerView()
{
    // The start sequence goes first, so that it can ask for no more actions while the parts are
    // taken down. The channels are stopped while the commands and the engine still exist. Then the
    // commands go before the sites they were given, and the sites before the engine they were
    // built on.
    m_start.reset();
    StopClock();
    StopAll();
    m_commands.reset();
    m_sites.reset();
    m_engine.reset();
    // The file manager is declared before m_archiveUi and so outlives it; clearing the pointer
    // keeps it from referring to a destroyed object.
    m_files.SetUi(nullptr);
}

std::unique_ptr<qarn::engine::IVideoWindow> CViewerView::MakeVideoWindow(int channel)
{
    const auto c = static_cast<size_t>(channel);
    qarn::engine::PlaybackEngine& engine = *m_engine;
    qarn::display::VideoWindowDeps deps{channel, engine.State(), m_setup.display, m_shared, m_setup.codec,
        m_setup.clock, engine.Words().paceAdjustment, *this, *this, &m_setup.prompter};
    auto window = std::make_unique<CVideoWnd>(deps, this);
    window->setObjectName(QString("video%1").arg(channel + 1));
    // The view owns the link and the window gets a plain pointer to it, so the link must last as
    // long as the window uses it. m_links is declared before m_engine and is therefore destroyed
    // after it.
    m_links[c] = std::make_unique<VideoSiteLink>(engine, m_ui, channel);
    window->SetSite(m_links[c].get());
    window->hide();
    // Ownership passes to the caller; the view keeps only this plain pointer for placing and
    // showing the tile. The window stays hidden until ShowChannelLayout gives it a place.
    m_windows[c] = window.get();
    return window;
}

void CViewerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The clock is drawn on top of the skin's images, and only once it holds a valid time. When
    // the skin draws nothing, the form's background is used, or a plain colour if there is no
    // image.
    if (m_skin->Layout().DrawDialogImages(this, painter)) {
        if (m_clock.isValid())
            m_skin->Layout().DrawDateTime(this, m_clock, m_clockDaylight, painter);
    } else if (m_setup.background.isNull())
        painter.fillRect(rect(), QColor(68, 74, 93));
    else
        painter.drawImage(0, 0, m_setup.background);
}

void CViewerView::SaveSettings()
{
    if (m_setup.profile)
        qarn::view::SaveScreenMode(*m_setup.profile, m_layout.mode);
}

const qarn::platform::Volumes& CViewerView::Drives() const
{
    return m_setup.tools.volumes ? *m_setup.tools.volumes : qarn::platform::Volumes::Instance();
}

std::string CViewerView::ApplicationName() const
{
    return qarn::shell::kFrameTitle;
}

void CViewerView::OnSearch()
{
    if (!m_start->Gate().AcceptsUserInput())
        return;
    const QDate date = m_controls.DatePicker()->date();
    const QTime time = m_controls.TimePicker()->time();
    GoTo({{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0}});
}

void CViewerView::GoToDay(const qarn::view::ViewDateTime& at)
{
    GoTo({at, 0, false});
}

void CViewerView::GoTo(const qarn::view::GoToRequest& request)
{
    // The day's recordings are looked up (and shown on the skin's time line),
    // then the shown channels go to the moment.
    const qarn::view::ViewDateTime& at = request.at;
    m_files.SetRootFolderName(nullptr);
    m_files.LoadDay(at.year, at.month, at.day, m_files.CdOnly());
    if (qarn::playback::CVindexSearch* timeLine = m_skin->TimeLine())
        qarn::playback::LoadDayIntoTimeLine(timeLine->View(), *m_files.Files(), m_files.CdOnly(), *m_archiveUi);
    const qarn::commands::ChannelModeState& channels = m_commands->Layout();
    // The order tables hold one row for each group index, so the row has to be chosen from the
    // mode now shown. The group then describes what is on the screen, not what was last asked for.
    const auto row = static_cast<size_t>(qarn::view::GroupIndex(m_layout.mode));
    qarn::view::ShownGroup group;
    group.screenMode = m_layout.mode;
    group.groupFirst = m_layout.first;
    group.customOrder = channels.customOrder[row];
    group.order = channels.order[row];
    group.selectedChannel = m_selected.load();
    const qarn::view::GoToResult result =
        qarn::view::GoToDateTime(*m_sites, m_engine->State(), m_times, group, request, m_position);
    ShowOpenOutcome(qarn::view::ReleaseHeldReports(*m_sites, m_engine->State(), m_times, Mpeg4Situation()));
    // A refused password ended the go-to: when no channel is left open, no
    // report will fill the pickers and lists, so they show the asked day.
    // (A go-to that merely finds nothing at the moment is left to the
    // searches that follow it.)
    if (!result.aborted)
        return;
    // A stalled site counts as open here, just as it does when CloseOpenChannels picks the
    // channels to stop. The loop ends at the first one found.
    bool opened = false;
    for (int c = 0; c < m_channelCount && !opened; ++c)
        opened = m_sites->Site(c).IsOpen() || m_sites->Site(c).IsStalled();
    if (!opened)
        m_commands->Navigation().OnNothingOpened(at);
}

void CViewerView::ShowPosition(int hour, int minute, int second, int sliderPosition)
{
    m_controls.TimePicker()->setTime(QTime(hour, minute, second));
    SetPosition(sliderPosition);
}

void CViewerView::StopChannel(int channel)
{
    qarn::engine::CClientSite& site = m_engine->Site(channel);
    site.SignalStop();
    site.CloseRecording(true, true);
}

void CViewerView::InitializeSites()
{
    m_files.CatalogueAllRoots();
    // Behind the please-wait window, its bar moving on with each site.
    m_archiveUi->ShowProgress();
    m_engine->InitializeSites(
        [this](int site) { m_archiveUi->SetProgress(qarn::view::InitProgress(site, m_channelCount)); });
    m_archiveUi->HideProgress();
    // Until this is set, RedrawChannels returns at once. m_clockRunning keeps whether the timers
    // really started, so StopClock leaves them alone if they did not.
    m_sitesInitialized = true;
    m_clockRunning = m_engine->StartClockTimers();
}

void CViewerView::ShowChannelLayout(int mode, int channel)
{
    qarn::view::LayoutRequest request;
    request.mode = mode;
    request.channel = channel;
    request.channelCount = m_channelCount;
    request.skinArea = m_skin->Lookups().GetMainScreenRect();
    qarn::commands::ChannelModeState& channels = m_commands->Layout();
    const auto row = static_cast<size_t>(qarn::view::GroupIndex(mode));
    request.customOrder = channels.customOrder[row];
    request.order = channels.order[row];
    m_layout = qarn::view::PlanChannelLayout(request);
    // The selected channel and mode are taken from the plan, not from the arguments, as the plan
    // may settle on others. Each holder gets its copy before the sites and windows are changed.
    m_selected = m_layout.selected;
    channels.screenMode = m_layout.mode;
    channels.selected = m_layout.selected;
    m_engine->State().screenMode = m_layout.mode;
    // Maps each site to its tile, or to null when it has none, so that one pass can both show the
    // placed channels and hide the rest. The pointers refer into m_layout.tiles and hold only
    // until the next plan replaces it.
    std::array<const qarn::view::PlacedTile*, qarn::engine::kMaxChannels> tileOf{};
    for (const qarn::view::PlacedTile& tile : m_layout.tiles)
        tileOf[static_cast<size_t>(tile.site)] = &tile;
    for (int c = 0; c < m_engine->SiteCount(); ++c) {
        const qarn::view::PlacedTile* tile = tileOf[static_cast<size_t>(c)];
        m_engine->Site(c).SetVisible(tile != nullptr);
        // The flag marks shown tiles whose tileFlag is clear; ClearFlaggedBuffers later empties
        // the buffers of just these channels.
        m_engine->Site(c).SetChannelFlag(tile != nullptr && !tile->tileFlag);
        CVideoWnd* window = m_windows[static_cast<size_t>(c)];
        if (!window)
            continue;
        // Placing comes before showing, so a hidden window appears directly at its new place.
        if (tile)
            window->PlaceWindow(tile->rect);
        window->setVisible(tile != nullptr);
    }
    m_commands->MarkShownChannels(m_layout);
}

void CViewerView::ResetChannelOrder()
{
    qarn::commands::ChannelModeState& channels = m_commands->Layout();
    // Only the row of the present mode is reset. The screen stays as it is until ShowChannelLayout
    // next reads that row.
    channels.order[static_cast<size_t>(qarn::view::GroupIndex(m_layout.mode))] =
        qarn::view::ResetOrderRow(m_selected.load(), m_layout.mode, m_channelCount);
}

void CViewerView::StopClock()
{
    // The flag makes a second call harmless: PowerOff stops the clock, and the destructor asks for
    // it again.
    if (m_clockRunning)
        m_engine->StopClockTimers();
    m_clockRunning = false;
}

void CViewerView::RedrawChannels()
{
    if (!m_sitesInitialized)
        return;
    for (int c = 0; c < m_engine->SiteCount(); ++c)
        m_engine->Site(c).RedrawVideo();
}

bool CViewerView::CheckStartPassword()
{
    return !m_setup.checkStartPassword || m_setup.checkStartPassword(m_skin->Loaded());
}

void CViewerView::StopAllChannels()
{
    m_commands->Tools().OnWindowClose();
}

void CViewerView::PowerOff()
{
    StopClock();
    StopAll();
    if (m_setup.close)
        m_setup.close();
}

void CViewerView::EnableTemplateButtons(const std::array<int, 3>& ids)
{
    m_controls.Enable(ids);
}

} // namespace qarn::viewqt
