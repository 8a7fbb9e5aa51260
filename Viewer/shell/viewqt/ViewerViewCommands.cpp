/*
 * Turns clicks, slider moves and messages into playback commands and writes the results back to
 * the controls. Form and skin input must pass the start gate, then goes through one dispatcher
 * that is given the transport, the modes and this object, which passes further commands on to the
 * tools and the navigation. m_layout is the working copy of mode and selected channel, and the
 * view's m_selected is brought into line after a dispatch, a hand-off or a skin click. Jumps in
 * time are put together as a go-to request and end in the view's GoTo. Button states are worked
 * out from a fresh snapshot.
 */
#include "Viewer/shell/viewqt/ViewerViewCommands.h"

#include "Viewer/export/RecorderProbe.h"

#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/view/ControlTargets.h"
#include "Viewer/shell/view/FileOpenAndCommand.h"
#include "Viewer/shell/view/TemplateLayout.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"
#include "Viewer/shell/viewqt/ViewerViewTools.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QDateEdit>
#include <QLabel>

namespace qarn::viewqt {
namespace {

namespace msg = qarn::commands::msg;
using qarn::view::Control;

constexpr int kSpeedSlider = 1142;
constexpr int kPositionSlider = 1143;
constexpr int kNextChannels = 1105;
// ConnectForm wires the whole range from first to last, both ends included, and passes over ids
// that have no button.
constexpr int kFirstTransportId = 1111;
constexpr int kLastTransportId = 1119;

// The form draws the speed text at (720, 46) in a 13-pixel font, white on
// the form's colour.
QLabel* MakeSpeedText(QWidget& parent)
{
    auto* label = new QLabel(&parent);
    label->setObjectName(QStringLiteral("PlaySpeed"));
    label->setGeometry(720, 46, 72, 16);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: rgb(68, 74, 93);"));
    return label;
}

} // namespace

// The transport messages are tested as one closed range, so a new message numbered between kPlay
// and kPause would be accepted too. kSpeed is tested by itself.
bool IsOtherProgramMessage(uint32_t message)
{
    return (message >= msg::kPlay && message <= msg::kPause) || message == msg::kSpeed;
}

// The transport and the modes are handed to the hand-off and the dispatcher, and the dispatcher to
// the skin buttons. C++ initializes members in the order the class declares them, whatever this
// list says, so that declaration order is the one to keep.
ViewerViewCommands::ViewerViewCommands(CViewerView& view)
    : m_view(view), m_form(view.m_controls), m_speedText(MakeSpeedText(view)),
      m_transport({*view.m_sites, view.m_engine->State(), view.m_times, *this, m_gate, view.m_timerHost,
          view.m_setup.clock}),
      m_modes({m_layout, *view.m_sites, view.m_engine->State(), *this, m_gate, view.m_setup.clock}),
      m_handOff({m_transport, m_modes, m_layout, view.m_engine->State(), view.m_times, *this, m_gate,
          view.m_timerHost, view.m_setup.clock}),
      m_dispatch(m_transport, m_modes, *this, m_layout),
      m_skinButtons(m_dispatch, *this, m_volume)
{
    m_layout.channelCount = view.m_channelCount;
    // No layout has been planned yet, so the mode comes from the start options. The previous mode
    // is set equal to it, so that both hold a real mode from the beginning.
    m_layout.screenMode = view.m_setup.start.screenMode;
    m_layout.prevScreenMode = m_layout.screenMode;
    if (CBitmapSliderCtrl* speed = view.m_controls.Slider(kSpeedSlider)) {
        // The slider has seven positions, 0 to 6, and starts in the middle one. No speed command
        // follows from this, as the slider is connected later and reacts only to its release.
        speed->setRange(0, 6);
        speed->setValue(3);
    }
    // The OEM edition in Japanese names the two fastest speeds.
    constexpr int kJapanese = 4;
    // The text source keeps its own copy of the tool tip function and gives an empty text when
    // there is none.
    m_transport.SetSpeedTextSource(view.m_setup.stored.oem && view.m_setup.languageIndex == kJapanese,
        [texts = view.m_setup.toolTips](int id) { return texts ? texts(id).toStdString() : std::string(); });
    ShowSpeedText(qarn::commands::SpeedText(0, false, {}));
    // The form's speed text; a skin has its own place for it.
    m_speedText->setVisible(!view.m_skin->Loaded());
    ConnectForm();
    m_tools = std::make_unique<ViewerViewTools>(
        view, ToolsLinks{m_dispatch, [this](int volume) { ApplyVolume(volume); }, [this] { StopAll(); }});
    qarn::commands::INavigationView& commands = *this;
    m_navigation = std::make_unique<ViewerViewNavigation>(
        view, NavigationLinks{m_transport, m_gate, m_layout.selected, commands, m_volume});
    // The skin's two mute buttons share a place: the one that fits the
    // volume shows.
    const bool muted = view.m_engine->State().nVolume.load() < 0;
    // A start with the volume at -1 has no earlier level to go back to, so the saved one is set to
    // 10000, the top of the range.
    if (muted)
        m_volume.saved = 10000;
    ShowButton("MuteOn", !muted);
    ShowButton("MuteOff", muted);
}

ViewerViewCommands::~ViewerViewCommands() = default;

void ViewerViewCommands::ConnectForm()
{
    const TemplateControls& controls = m_view.m_controls;
    std::vector<int> ids;
    for (int id = kFirstTransportId; id <= kLastTransportId; ++id)
        ids.push_back(id);
    for (int id = qarn::commands::kModeButtonFirst; id <= qarn::commands::kModeButtonLast; ++id)
        ids.push_back(id);
    ids.push_back(kNextChannels);
    for (int channel = 0; channel < m_layout.channelCount; ++channel)
        ids.push_back(qarn::view::ChannelButtonId(channel));
    // Ids without a button are skipped, so a layout may leave controls out. The view is the
    // context of the connections, which means they last as long as it does and not merely as long
    // as this object.
    for (int id : ids)
        if (CTrackLookButton* button = controls.Button(id))
            QObject::connect(button, &QAbstractButton::clicked, &m_view, [this, id] { OnFormCommand(id); });
    // The command is sent once, when the slider is let go, and not for the values passed during
    // the drag.
    if (CBitmapSliderCtrl* speed = controls.Slider(kSpeedSlider))
        QObject::connect(speed, &QAbstractSlider::sliderReleased, &m_view, [this, speed] {
            if (m_view.m_start->Gate().AcceptsUserInput())
                Dispatch(msg::kSpeed, static_cast<uintptr_t>(speed->value()), 0);
        });
    if (CBitmapSliderCtrl* position = controls.Slider(kPositionSlider))
        QObject::connect(position, &QAbstractSlider::sliderReleased, &m_view, [this, position] {
            if (m_view.m_start->Gate().AcceptsUserInput())
                OnPositionReleased(position->value());
        });
}

// The slider spans one hour in seconds, so a move changes minute and second but never the hour.
// With 14:20:05 shown, releasing it at 754 gives minute 754 / 60 = 12 and second 754 % 60 = 34,
// thus 14:12:34.
void ViewerViewCommands::OnPositionReleased(int position)
{
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    if (PanoramaOn()) {
        // Panorama keeps its place: the slider goes back to where it plays.
        const SlotTime earliest = m_view.m_sites->EarliestTime();
        // A playing time of 14:20:05 puts the slider back at 20 * 60 + 5 = 1205. With no time
        // known it stays where it was released.
        if (earliest != kNoSlotTime) {
            SplitTimeValue(earliest, hour, minute, second, millisecond, repeated);
            SetPositionSlider(minute * 60 + second);
        }
        return;
    }
    const SlotTime shown = m_view.m_sites->Site(m_layout.selected).DecodedTime();
    // The hour comes from the selected channel's decoded picture. When there is none, the view's
    // stored position supplies it, and millisecond and repeated stay 0.
    if (shown != kNoSlotTime)
        SplitTimeValue(shown, hour, minute, second, millisecond, repeated);
    else
        hour = m_view.m_position.hour;
    minute = position / 60;
    second = position % 60;
    SlotTime chosen = kNoSlotTime;
    ComposeTimeMs(hour, minute, second, millisecond, repeated, chosen);
    PlayState& state = m_view.m_engine->State();
    // The time is stored and the boundary cleared before the channels stop and the go-to starts.
    // The stored value keeps the shown picture's milliseconds, while the request below uses 0.
    state.nTimeMs = static_cast<int32_t>(chosen);
    m_transport.ClearBoundary();
    StopAll();
    // The day is read from the date picker; the decoded time supplies only the time of day.
    const QDate date = m_view.m_controls.DatePicker()->date();
    qarn::view::GoToRequest request;
    request.at = {date.year(), date.month(), date.day(), hour, minute, second, 0};
    request.repeated = repeated;
    m_view.GoTo(request);
}

void ViewerViewCommands::OnFormCommand(int id)
{
    // Input that arrives while the gate is closed is dropped, not kept for later.
    if (m_view.m_start->Gate().AcceptsUserInput())
        Dispatch(msg::kCommand, static_cast<uintptr_t>(id), 0);
}

std::optional<intptr_t> ViewerViewCommands::Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const std::optional<intptr_t> result = m_dispatch.Dispatch(message, wParam, lParam);
    // A command may have changed the selected channel in m_layout, and GoTo and SelectedChannel
    // read the view's copy. Code that runs inside the dispatch can still see the former value.
    m_view.m_selected = m_layout.selected;
    return result;
}

bool ViewerViewCommands::HandOff(int32_t date, int32_t timeAndChannel)
{
    // The casts keep all 32 bits, so a packed value with its top bit set arrives unchanged.
    const bool taken =
        m_handOff.GoToPackedDateTime(static_cast<uint32_t>(date), static_cast<uint32_t>(timeAndChannel));
    m_view.m_selected = m_layout.selected;
    return taken;
}

bool ViewerViewCommands::SiteOpen(int channel) const
{
    return m_view.m_sites->Site(channel).IsOpen();
}

bool ViewerViewCommands::AnyOpen() const
{
    for (int c = 0; c < m_layout.channelCount; ++c)
        if (SiteOpen(c))
            return true;
    return false;
}

qarn::view::ControlSnapshot ViewerViewCommands::Snapshot() const
{
    const PlayState& state = m_view.m_engine->State();
    qarn::view::ControlSnapshot snapshot;
    snapshot.playMode = state.playMode.load();
    snapshot.boundary = static_cast<int>(m_transport.boundary());
    snapshot.screenMode = m_layout.screenMode;
    snapshot.channelCount = m_layout.channelCount;
    snapshot.anyOpen = AnyOpen();
    // SiteOpen does not check its argument, so m_layout.selected must be a valid channel whenever
    // a snapshot is taken.
    snapshot.selectedOpen = SiteOpen(m_layout.selected);
    snapshot.h264Stream = state.makerH264.load() != 0;
    snapshot.skinButtons = m_view.m_skin->Loaded();
    // The start parameters "1" and "2" permit saving from the form layout.
    snapshot.exportPermitted = m_view.m_setup.tools.formatEnabled || m_view.m_setup.tools.startParam2;
    // Read at every refresh: the recorder may start or stop while the view runs.
    snapshot.recorderRunning = m_view.m_setup.tools.recorderRunning || qarn::exporting::IsRecorderRunningNow();
    return snapshot;
}

void ViewerViewCommands::Apply(const qarn::view::ControlStates& states)
{
    qarn::view::ApplyControlStates(states, m_layout.channelCount, m_view.m_skin->Lookups(), m_form);
}

void ViewerViewCommands::UpdateTransportButtons()
{
    Apply(qarn::view::TransportButtonStates(Snapshot()));
}

void ViewerViewCommands::ShowTransportState(int type)
{
    qarn::view::ControlStates states;
    // Type-dependent states are worked out on an empty set, apart from those of
    // TransportButtonStates. Callers that need both apply this one second, so that it has the last
    // word.
    qarn::view::ApplyTransportType(Snapshot(), type, states);
    Apply(states);
}

bool ViewerViewCommands::PanoramaOn() const
{
    return m_view.m_engine->State().panorama.load() != 0;
}

void ViewerViewCommands::EnableButtons(qarn::commands::ButtonGroup group, bool enabled)
{
    using qarn::commands::ButtonGroup;
    qarn::view::ControlStates states;
    // Only the named group's controls are entered. The jump to the end goes with forward and the
    // jump to the start with backward, so one direction can be switched off while the other stays
    // usable.
    switch (group) {
    case ButtonGroup::Calendar:
        states.enabled[Control::CalendarButtons] = enabled;
        break;
    case ButtonGroup::Forward:
        for (Control c : {Control::ForwardPlay, Control::FastForward, Control::ForwardStep, Control::GoEnd})
            states.enabled[c] = enabled;
        break;
    case ButtonGroup::Backward:
        for (Control c : {Control::BackwardPlay, Control::FastBackward, Control::BackwardStep, Control::GoStart})
            states.enabled[c] = enabled;
        break;
    }
    Apply(states);
}

void ViewerViewCommands::ReleaseZoomCrop()
{
    m_view.m_setup.display.panTool = 0;
    m_view.m_setup.display.thirdTool = 1;
}

void ViewerViewCommands::ClearThirdDisplayFlag()
{
    m_view.m_setup.display.thirdTool = 0;
}

void ViewerViewCommands::ShowPanoramaOff()
{
    // Only the channel is reset here. PanoramaOn can still be true afterwards while
    // PanoramaShowsChannel is false; TurnPanoramaOff resets both values.
    m_view.m_engine->State().panoramaChannel = -1;
    m_view.RedrawChannels();
}

// The channels the layout shows: a change of direction reads them anew.
void ViewerViewCommands::ClearFlaggedBuffers()
{
    for (int c = 0; c < m_view.m_engine->SiteCount(); ++c) {
        qarn::engine::CClientSite& site = m_view.m_engine->Site(c);
        qarn::engine::IVideoWindow* window = site.VideoWindow();
        // A flagged site may have no video window, hence the second test.
        if (site.ChannelFlag() && window)
            window->ClearBuffer();
    }
}

void ViewerViewCommands::GoToDayEdge(bool end)
{
    const QDate date = m_view.m_controls.DatePicker()->date();
    qarn::view::GoToRequest request;
    // The end of the day is asked for as 23:59:59.999 with repeated set to 1, the start as
    // 00:00:00.000 with 0.
    request.at = {date.year(), date.month(), date.day(), end ? 23 : 0, end ? 59 : 0, end ? 59 : 0, end ? 999 : 0};
    request.repeated = end ? 1 : 0;
    m_view.GoTo(request);
}

void ViewerViewCommands::SetPositionSlider(int position)
{
    // Setting the value does not emit sliderReleased, so OnPositionReleased can move the slider
    // back without being called again.
    if (CBitmapSliderCtrl* slider = m_view.m_controls.Slider(kPositionSlider))
        slider->setValue(position);
}

void ViewerViewCommands::ShowSpeedText(const std::string& text)
{
    m_speedShown = text;
    // The label gets the text even while a skin hides it. The skin's own text is part of what the
    // view paints, so the view has to be updated as well.
    m_speedText->setText(QString::fromStdString(text));
    if (m_view.m_skin && m_view.m_skin->Loaded()) {
        m_view.m_skin->Layout().SetText(&m_view, "PlaySpeed", text);
        m_view.update();
    }
}

void ViewerViewCommands::ShowChannelLayout(int mode, int channel)
{
    m_view.ShowChannelLayout(mode, channel);
}

void ViewerViewCommands::MarkShownChannels(const qarn::view::ChannelLayoutPlan& plan)
{
    // Every channel button is set from this list, so channels that left the layout lose their
    // mark. Flagged tiles and sites beyond the channel count are left out; the latter would lie
    // outside the vector.
    std::vector<bool> shown(static_cast<size_t>(m_layout.channelCount), false);
    for (const qarn::view::PlacedTile& tile : plan.tiles)
        if (!tile.tileFlag && tile.site < m_layout.channelCount)
            shown[static_cast<size_t>(tile.site)] = true;
    for (int c = 0; c < m_layout.channelCount; ++c)
        if (CTrackLookButton* button = m_view.m_controls.Button(qarn::view::ChannelButtonId(c)))
            button->SetCheck(shown[static_cast<size_t>(c)]);
}

void ViewerViewCommands::SetActiveFrame(int channel, bool on)
{
    // A number outside the range, such as -1, is ignored, and so is a channel whose window has not
    // been made.
    if (channel < 0 || channel >= m_layout.channelCount)
        return;
    if (CVideoWnd* window = m_view.m_windows[static_cast<size_t>(channel)])
        window->SetActiveFrame(on);
}

void ViewerViewCommands::ShowZoomCropFor(int channel)
{
    // The navigation is the last part the constructor makes, so a call that comes earlier has
    // nothing to act on.
    if (m_navigation)
        m_navigation->ShowZoomCropFor(channel);
}

void ViewerViewCommands::CloseChannel(int channel)
{
    m_view.StopChannel(channel);
}

bool ViewerViewCommands::PanoramaShowsChannel() const
{
    return PanoramaOn() && m_view.m_engine->State().panoramaChannel.load() != -1;
}

void ViewerViewCommands::TurnPanoramaOff()
{
    PlayState& state = m_view.m_engine->State();
    // Both values are reset before the redraw, so the channels are drawn with the panorama already
    // off.
    state.panorama = 0;
    state.panoramaChannel = -1;
    m_view.RedrawChannels();
}

void ViewerViewCommands::Pause()
{
    m_transport.OnPause();
}

void ViewerViewCommands::OnFileOpen(int channel, uint32_t time)
{
    const qarn::view::FileOpenOutcome outcome = qarn::view::OnFileOpenAndCommand(
        *m_view.m_sites, m_view.m_engine->State(), m_view.m_times, channel, time, m_view.Mpeg4Situation());
    // While the outcome is pending, neither the display nor the transport buttons are touched.
    if (outcome.pending)
        return;
    m_view.ShowOpenOutcome(outcome);
    UpdateTransportButtons();
}

void ViewerViewCommands::OnGoToEventTime(uintptr_t, intptr_t lParam)
{
    // This message carries its time in lParam, whereas OnGoToPackedTime reads wParam; both are cut
    // to 32 bits.
    m_navigation->OnGoToEventTime(static_cast<uint32_t>(lParam));
}

void ViewerViewCommands::OnGoToPackedTime(uintptr_t wParam, intptr_t)
{
    m_navigation->OnGoToPackedTime(static_cast<uint32_t>(wParam));
}

bool ViewerViewCommands::OnOtherCommand(int id)
{
    // The tools are asked first, and the navigation only sees ids they did not take. False means
    // that neither did.
    return m_tools->OnCommand(id) || m_navigation->OnCommand(id);
}

void ViewerViewCommands::OnReopen(uintptr_t wParam)
{
    m_handOff.OnReopen(wParam);
}

void ViewerViewCommands::CloseOpenChannels()
{
    for (int c = 0; c < m_layout.channelCount; ++c) {
        qarn::view::IViewSite& site = m_view.m_sites->Site(c);
        // Stalled sites are stopped along with open ones; the others are left untouched.
        if (site.IsOpen() || site.IsStalled())
            m_view.StopChannel(c);
    }
    if (PanoramaOn())
        m_view.RedrawChannels();
    UpdateTransportButtons();
    ShowTransportState(0);
}

bool ViewerViewCommands::InvertChannelButton(int channel)
{
    CTrackLookButton* button = m_view.m_controls.Button(qarn::view::ChannelButtonId(channel));
    if (!button)
        return false;
    button->SetCheck(!button->GetCheck());
    // The result is the button's new state, read back after the change. A channel without a button
    // also gives false.
    return button->GetCheck();
}

void ViewerViewCommands::StopAll()
{
    m_view.StopAll();
    const PlayState& state = m_view.m_engine->State();
    if (PanoramaOn())
        m_view.RedrawChannels();
    // The general update is left out when either value is non-zero, but the states of type 0 are
    // applied in both cases.
    if (state.makerH264.load() == 0 && state.reverseRead.load() == 0)
        UpdateTransportButtons();
    ShowTransportState(0);
}

void ViewerViewCommands::GoToDay(const qarn::view::GoToRequest& request)
{
    // The picker is moved first because later slider moves and jumps to a day's edge take their
    // date from it.
    m_view.m_controls.DatePicker()->setDate(QDate(request.at.year, request.at.month, request.at.day));
    m_view.GoTo(request);
}

void ViewerViewCommands::ReopenAtStoredTime()
{
    qarn::view::GoToRequest request;
    // The moment comes from the view's stored position, not from the pickers, which the user may
    // have changed since.
    request.at = m_view.m_position;
    request.storedTime = true;
    m_view.GoTo(request);
}

intptr_t ViewerViewCommands::OnSkinClick(CxSkinButton2* button, const std::string& name)
{
    if (!m_view.m_start->Gate().AcceptsUserInput())
        return 0;
    // The navigation sees the name before the skin buttons act on it, but only the latter decide
    // the result.
    m_navigation->OnCalendarClick(name);
    const intptr_t result = m_skinButtons.OnClick(reinterpret_cast<uintptr_t>(button), name);
    // The skin buttons were given m_dispatch itself and so bypass Dispatch above; the selected
    // channel has to be copied here too.
    m_view.m_selected = m_layout.selected;
    return result;
}

bool ViewerViewCommands::HasButton(std::string_view name) const
{
    return m_view.m_skin->Button(std::string(name)) != nullptr;
}

void ViewerViewCommands::ShowButton(std::string_view name, bool shown)
{
    // A name without a button is ignored, which lets the constructor set both mute buttons whether
    // or not the skin has them.
    if (CxSkinButton2* button = m_view.m_skin->Button(std::string(name)))
        button->setVisible(shown);
}

void ViewerViewCommands::ApplyVolume(int volume)
{
    m_navigation->ApplyVolume(volume);
}

void ViewerViewCommands::OnZoomCrop()
{
    m_navigation->OnZoomCrop();
}

void ViewerViewCommands::OnSearchTime()
{
    m_navigation->OnSearchTime();
}

void ViewerViewCommands::OnCalendarOnOff()
{
    if (m_view.m_calendar)
        m_view.m_calendar->setVisible(!m_view.m_calendar->isVisible());
}

intptr_t ViewerViewCommands::FireButtonEvent(uintptr_t button, std::string_view name)
{
    // Turns the number back into the pointer that OnSkinClick made it from, so only such values
    // may be passed in.
    return m_view.m_skin->Layout().FireButtonEvent(&m_view, reinterpret_cast<CxSkinButton2*>(button), std::string(name));
}

} // namespace qarn::viewqt
