#pragma once

// The main view's commands: the transport, channel and screen-mode,
// hand-off and dispatch cores wired to CViewerView and its form. The form's
// buttons and sliders, the messages the view is sent or posted and the
// hand-off of another start all go through the one dispatch here, on the
// user-interface thread.

#include "Viewer/shell/commands/ChannelModes.h"
#include "Viewer/shell/commands/HandOff.h"
#include "Viewer/shell/commands/SkinButtons.h"
#include "Viewer/shell/commands/TransportCommands.h"
#include "Viewer/shell/commands/ViewDispatch.h"
#include "Viewer/shell/view/ChannelLayout.h"
#include "Viewer/shell/view/ControlStates.h"
#include "Viewer/shell/view/ViewSkin.h"
#include "Viewer/shell/viewqt/TemplateControlSet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CxSkinButton2;
class QLabel;

namespace qarn::viewqt {

class CViewerView;
class ViewerViewTools;

// The messages other programs may send through the instance socket: the
// transport messages and the speed.
bool IsOtherProgramMessage(uint32_t message);

class ViewerViewNavigation;

class ViewerViewCommands : private qarn::commands::ITransportView,
                           private qarn::commands::IChannelView,
                           private qarn::commands::IDispatchTargets,
                           private qarn::commands::INavigationView,
                           private qarn::commands::ISkinButtonTargets {
public:
    explicit ViewerViewCommands(CViewerView& view);
    ~ViewerViewCommands() override;
    ViewerViewCommands(const ViewerViewCommands&) = delete;
    ViewerViewCommands& operator=(const ViewerViewCommands&) = delete;

    qarn::commands::ChannelModeState& Layout() { return m_layout; }
    // One message; nothing for a message the view leaves alone.
    std::optional<intptr_t> Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The date, time and channel another start handed over; false when
    // ignored.
    bool HandOff(int32_t date, int32_t timeAndChannel);
    // A transport or mode command's short wait is running: go-tos are refused.
    bool Busy() const { return m_gate.busy; }
    // Checks the buttons of the channels the layout shows.
    void MarkShownChannels(const qarn::view::ChannelLayoutPlan& plan);
    // Enables and checks the transport controls from what plays now.
    void UpdateTransportButtons() override;
    // A skin button clicked: the command its name stands for, the mute
    // buttons, then the skin's own events of the button.
    intptr_t OnSkinClick(CxSkinButton2* button, const std::string& name);
    ViewerViewTools& Tools() { return *m_tools; }
    // Zoom, panorama, the time navigation, the date lists and the volume.
    ViewerViewNavigation& Navigation() { return *m_navigation; }
    // The speed text shown beside the buttons (form or skin).
    const std::string& SpeedTextShown() const { return m_speedShown; }

private:
    void ConnectForm();
    void OnFormCommand(int id);
    // The position slider let go: the selected hour at the slider's minute
    // and second, in the play mode that was on.
    void OnPositionReleased(int position);
    void Apply(const qarn::view::ControlStates& states);
    qarn::view::ControlSnapshot Snapshot() const;
    bool AnyOpen() const;
    bool SiteOpen(int channel) const;

    // Shared by the command interfaces.
    int SelectedChannel() const override { return m_layout.selected; }
    void ShowTransportState(int type) override;
    bool PanoramaOn() const override;

    // ITransportView.
    void EnableButtons(qarn::commands::ButtonGroup group, bool enabled) override;
    void ReleaseZoomCrop() override;
    void ClearThirdDisplayFlag() override;
    void ShowPanoramaOff() override;
    void ClearFlaggedBuffers() override;
    void GoToDayEdge(bool end) override;
    void SetPositionSlider(int position) override;
    void ShowSpeedText(const std::string& text) override;

    // IChannelView.
    void ShowChannelLayout(int mode, int channel) override;
    void SetActiveFrame(int channel, bool on) override;
    void ShowZoomCropFor(int channel) override;
    void CloseChannel(int channel) override;
    bool PanoramaShowsChannel() const override;
    void TurnPanoramaOff() override;
    void Pause() override;

    // IDispatchTargets.
    void OnFileOpen(int channel, uint32_t time) override;
    void OnGoToEventTime(uintptr_t wParam, intptr_t lParam) override;
    void OnGoToPackedTime(uintptr_t wParam, intptr_t lParam) override;
    void OnReopen(uintptr_t wParam) override;
    intptr_t OnSkinButton(uint32_t, uintptr_t, intptr_t) override { return 0; }
    void CloseOpenChannels() override;
    void StopAddPrinterSearch() override {}
    bool InvertChannelButton(int channel) override;
    bool OnOtherCommand(int id) override;

    // INavigationView.
    void StopAll() override;
    void GoToDay(const qarn::view::GoToRequest& request) override;
    void ReopenAtStoredTime() override;

    CViewerView& m_view;
    qarn::commands::ChannelModeState m_layout;
    qarn::commands::CommandGate m_gate;
    TemplateControlSet m_form;
    QLabel* m_speedText;
    std::string m_speedShown;
    qarn::commands::TransportCommands m_transport;
    qarn::commands::ChannelModes m_modes;
    qarn::commands::HandOff m_handOff;
    qarn::commands::ViewDispatch m_dispatch;
    qarn::commands::VolumeState m_volume;
    qarn::commands::SkinButtons m_skinButtons;
    std::unique_ptr<ViewerViewTools> m_tools;
    std::unique_ptr<ViewerViewNavigation> m_navigation;

    // ISkinButtonTargets.
    bool HasButton(std::string_view name) const override;
    void ShowButton(std::string_view name, bool shown) override;
    void ApplyVolume(int volume) override;
    void OnZoomCrop() override;
    void OnCalendarOnOff() override;
    void OnSearchTime() override;
    intptr_t FireButtonEvent(uintptr_t button, std::string_view name) override;
};

} // namespace qarn::viewqt
