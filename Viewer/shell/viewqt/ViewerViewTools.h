#pragma once

// The view's Tools: the skin's Tools menu (its items' enable states, updated
// as it opens, and the item chosen run by name), the outside programs (the
// motion search for the selected channel and day, the point-of-sale
// viewer), the commands that open dialogs (image adjust, sensor events,
// options, save sheet, backup, print) and the framework's printing, and
// Power. The commands reach it through the view's one dispatch.

#include "Viewer/common/DriveList.h"
#include "Viewer/display/adjust/ImageFilterModel.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/SaveChannels.h"
#include "Viewer/export/qt/BackupDlg.h"
#include "Viewer/playback/windows/SensorEventList.h"
#include "Viewer/shell/commands/OutsideViewer.h"
#include "Viewer/shell/commands/ProgramStarter.h"
#include "Viewer/shell/commands/ToolsDispatch.h"
#include "Viewer/shell/commands/ToolsMenu.h"
#include "Viewer/shell/printing/PrintImageCommand.h"
#include "Viewer/shell/viewqt/ViewerViewToolsDialogs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace qarn::viewqt {

class CViewerView;

// What the view's commands lend the Tools.
struct ToolsLinks {
    qarn::commands::ViewDispatch& dispatch;
    // Applies a volume to every channel (-1 mutes).
    std::function<void(int volume)> applyVolume;
    // Stops every channel and redraws the transport state.
    std::function<void()> stopAll;
};

class ViewerViewTools final : private qarn::commands::IToolsSkin,
                              private qarn::display::IAdjustChannels,
                              private qarn::playback::SensorEventHost,
                              private qarn::printing::IPictureSites,
                              private qarn::exporting::ISaveChannels {
public:
    ViewerViewTools(CViewerView& view, ToolsLinks links);
    ~ViewerViewTools() override;
    ViewerViewTools(const ViewerViewTools&) = delete;
    ViewerViewTools& operator=(const ViewerViewTools&) = delete;

    // A command of the Tools items, the outside programs, the dialogs or
    // printing; false for other ids.
    bool OnCommand(int id);
    // The window closes: Power's cleaning and stop, the close already under
    // way.
    void OnWindowClose();
    // Enables the Tools items of a skin menu about to show.
    void UpdateToolsMenu(QMenu& menu);

private:
    void ConnectFormButtons();
    void ConnectSkinMenus();
    void RemoveUnavailableItems();
    qarn::commands::ToolsSnapshot Snapshot() const;
    ToolsDialogContext DialogContext();

    void OnPower(bool closeAfter);
    void OnMotionSearch();
    void OnImageAdjust();
    void OnSearchEvent();
    void OnOption();
    void OnPartialSave();
    void OnCdBackup();

    // IToolsSkin.
    std::string FireMenuEvent(int itemId) override;
    std::filesystem::path OutsideViewerPath() const override;

    // IAdjustChannels (ChannelCount is SensorEventHost's too; the first
    // three are ISaveChannels' as well).
    int ChannelCount() const override;
    int SelectedChannel() const override;
    bool IsOpen(int channel) const override;
    // ISaveChannels: what the save sheet's pages read.
    SlotTime DisplayTime(int channel) const override;
    std::vector<qarn::exporting::RecordingFile> Files(int channel) const override;
    ImageAdjustParams Adjust(int channel) const override;
    bool ShowsPointOfSale(int) const override { return false; }
    void InvalidateVideo(int channel) override;

    // SensorEventHost.
    qarn::playback::RecordingDate LoadedDay() const override;
    void SetLoadedDay(const qarn::playback::RecordingDate& day) override;
    bool CdSearch() const override;
    void StopAllChannels() override;
    std::string ApplicationName() const override;
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // IPictureSites.
    void PrintPicture(int channel, qarn::engine::PrinterPage& page) override;

    CViewerView& m_view;
    ToolsLinks m_links;
    // The burner library, loaded once with the view, the backup destinations
    // and USB drives the backup pages share, and what the backup dialog is
    // handed; they outlive the dialogs.
    qarn::exporting::CBurnEngineDll m_burnDll;
    std::vector<std::string> m_backupFiles;
    BackupFileSet m_backupSet;
    std::unique_ptr<qarn::exporting::BackupDialogContext> m_backup;
    std::unique_ptr<ToolsDialogs> m_ownDialogs;
    IToolsDialogs& m_dialogs;
    std::unique_ptr<qarn::commands::ChildProgramStarter> m_ownStarter;
    qarn::commands::IProgramStarter& m_starter;
    qarn::commands::OutsideViewer m_outsideViewer;
    qarn::commands::ToolsDispatch m_toolsDispatch;
    qarn::printing::PrintImageCommand m_print;
    std::unique_ptr<clsImageFilterDlg> m_imageAdjust;
    // The motion searches started, collected once they end.
    std::vector<int64_t> m_motionSearches;
    std::string m_cdDrives;
    bool m_stopping = false;
    void OnBackupClosed();
    // Reads the recorder probe once a second; a change refreshes the
    // controls that follow it (CD_Backup, Partial_Save).
    class RecorderTick;
    std::unique_ptr<RecorderTick> m_recorderTick;
};

} // namespace qarn::viewqt
