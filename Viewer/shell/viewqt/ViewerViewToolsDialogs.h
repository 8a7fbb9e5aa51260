#pragma once

// The dialogs the view's Tools commands open, made by a factory that tests
// replace: the image-adjust tool window (modeless, kept by the view), the
// sensor-event list, the option sheet, the save sheet and the backup dialog,
// the print dialog, the print preview and the printer choice. The print
// dialog comes with the print windows; until then it does nothing.

#include "Viewer/shell/commands/SavePages.h"
#include "Viewer/shell/printing/PrintPreview.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class clsImageFilterDlg;
class QDate;
class QPrinter;
class QWidget;
struct PlayState;

namespace qarn::display {
class IAdjustChannels;
}
namespace qarn::platform {
class Clock;
class Prompter;
class Volumes;
} // namespace qarn::platform
namespace qarn::playback {
class SensorEventHost;
}
namespace qarn::exporting {
struct BackupDialogContext;
class clsBackupDlg;
class ISaveChannels;
} // namespace qarn::exporting

namespace qarn::viewqt {

// What the dialogs work on; the view owns all of it.
struct ToolsDialogContext {
    QWidget& view;
    PlayState& play;
    qarn::display::IAdjustChannels& adjustChannels;
    qarn::playback::SensorEventHost& sensorHost;
    qarn::platform::Prompter& prompter;
    qarn::platform::Clock& clock;
    const qarn::platform::Volumes& volumes;
    bool skin = false;
    // The view's CD-ROM drive letters, which the option sheet's "CD Search" writes.
    std::string& cdDrives;
    // Applies a volume to the channels.
    std::function<void(int volume)> applyVolume;
    // What the save sheet's pages read of the channels.
    qarn::exporting::ISaveChannels* saveChannels = nullptr;
    // What the backup dialog works on (the view's burner binding and backup
    // drives), and the view's day; none where no backup is offered.
    qarn::exporting::BackupDialogContext* backup = nullptr;
    std::function<QDate()> viewDay;
    // The retail variant (no disc formatting on the save pages).
    bool retailVariant = false;
    // The viewer runs from a backup copy: the option sheet refuses "CD Search".
    bool runFromBackup = false;
};

class IToolsDialogs : public qarn::printing::IPrintPreviewPrompter {
public:
    // The image-adjust tool window over the view; the view keeps it.
    virtual std::unique_ptr<clsImageFilterDlg> MakeImageAdjust(const ToolsDialogContext& context) = 0;
    // The sensor-event list, modal.
    virtual void RunSensorEvents(const ToolsDialogContext& context) = 0;
    // The option sheet, modal; true when it ended with OK.
    virtual bool RunOptionSheet(const ToolsDialogContext& context) = 0;
    // The save sheet with these pages, modal.
    virtual void RunSaveSheet(const ToolsDialogContext& context, const std::vector<qarn::commands::SavePage>& pages) = 0;
    // The backup dialog, modeless.
    virtual void OpenBackup(const ToolsDialogContext& context) = 0;
    // The print dialog, modal: it fills the play state's print choice; false
    // when it was cancelled.
    virtual bool RunPrintDialog(const ToolsDialogContext& context) = 0;
    // The printer to print on: the print dialog, or the default printer as
    // it is for a direct print; false when none was chosen.
    virtual bool ChoosePrinter(QPrinter& printer, bool showDialog) = 0;
};

// The program's own dialogs.
class ToolsDialogs : public IToolsDialogs {
public:
    explicit ToolsDialogs(QWidget& view);
    ~ToolsDialogs() override;

    std::unique_ptr<clsImageFilterDlg> MakeImageAdjust(const ToolsDialogContext& context) override;
    void RunSensorEvents(const ToolsDialogContext& context) override;
    bool RunOptionSheet(const ToolsDialogContext& context) override;
    void RunSaveSheet(const ToolsDialogContext& context, const std::vector<qarn::commands::SavePage>& pages) override;
    void OpenBackup(const ToolsDialogContext& context) override;
    bool RunPrintDialog(const ToolsDialogContext& context) override;
    bool ChoosePrinter(QPrinter& printer, bool showDialog) override;
    bool ShowPrintPreview(QPrinter& printer, const qarn::printing::PaintPages& paint) override;

private:
    struct Lasting;
    // What outlives one sheet: the printer set-up program it may start.
    QWidget& m_view;
    std::unique_ptr<Lasting> m_lasting;
    // The backup dialog, made on the first CD_Backup and kept.
    std::unique_ptr<qarn::exporting::clsBackupDlg> m_backup;
};

} // namespace qarn::viewqt
