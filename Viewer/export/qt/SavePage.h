#pragma once
// What the still-image page and the clip page share: the camera list, the
// destination with its browse button, the page's burner (set up while the
// page is the sheet's current tab: the disc burner preselected, the disc's
// free space, the burn of an export's files, the format button), device
// changes, Start Copying, the export's worker and the pause after an export.

#include "Platform/Prompter.h"
#include "Viewer/export/BackupBaseclass.h"
#include "Viewer/export/BackupWorker.h"
#include "Viewer/export/SaveChannels.h"
#include "Viewer/export/qt/ExportRunner.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class CBitmapButtonEx;
class QTimer;

namespace qarn::exportqt {

class clsSaveSheet;

// What a page needs of the program. The prompter also shows the folder
// picker of Browse.
struct SavePageServices {
    exporting::ISaveChannels& channels;
    platform::Prompter& prompter;
    // The view's burner binding; none: no burner set-up (disc targets then
    // report no free space).
    exporting::CBurnEngineDll* burnDll = nullptr;
    // The view's backup roots, which the folder picker also offers.
    std::vector<std::string> backupRoots;
    // The retail variant never formats discs.
    bool retailVariant = false;
};

class SavePage : public QWidget, private exporting::IBackupPoster {
public:
    static constexpr int kCameraId = 1046;
    static constexpr int kDestinationId = 1105;
    static constexpr int kBrowseId = 1083;
    static constexpr int kFormatId = 1087;
    static constexpr int kStartId = 1106;
    static constexpr int kPauseMs = 3000;

    SavePage(SavePageServices services, QWidget* parent);
    ~SavePage() override;

    void SetSheet(clsSaveSheet* sheet) { m_sheet = sheet; }
    void SetDestination(const std::string& path);
    const std::string& Destination() const { return m_destPath; }
    bool Busy() const;
    // An export runs on the page's worker.
    bool Exporting() const { return m_runner && m_runner->Running(); }
    bool Formatting() const { return m_formatWorker && m_formatWorker->Formatting(); }

    // The burner set-up of an activation and its release; the page's burn
    // state (tests read it).
    bool InitBurnEngine();
    void ReleaseBurnEngine();
    exporting::CBackupBaseclass& BurnState() { return m_burn; }
    // The free KB of the disc in the destination's drive; 0 for any other drive.
    int64_t GetDiscFreeSpace();
    // A device arrived (0x8000) or went (0x8004).
    void OnDeviceChange(uint32_t event);
    void OnFormatDisc();
    QPushButton& FormatButton() { return *m_format; }

    QComboBox& Cameras() { return *m_cameras; }
    QPushButton& StartButton() { return *m_start; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The first CD-ROM drive from C: on, else "A:\".
    // The page's frame of fields, with Format and Start in a row below it.
    void PlaceFrameAndButtons(QWidget* frame);
    void PickDefaultDestination();
    bool DestinationIsDiscRoot() const;
    // The format button as the destination and the variant allow it.
    void ApplyFormatRule();
    // After an export or a format: the format button as the sheet's disc allows it.
    void FormatButtonForMedia();
    // The clip page's format progress.
    virtual void FormatStarted() {}
    virtual void FormatEnded() {}
    // The folder picker; true when a folder was chosen.
    bool OnBrowse();
    virtual void EnableControls(bool enable);
    // Runs one export on the worker: a fresh CPartialSave attached with
    // `mode`, given to `run`, closed afterwards. The disc's free space is not
    // known yet (it comes with the burner); `finished` is the page's
    // reaction on the user-interface thread.
    void RunExport(int mode, std::function<exporting::ExportResult(exporting::CPartialSave&)> run,
                   ExportCallbacks callbacks, std::function<void(exporting::ExportResult)> finished);
    // The pause after an export, then the page is usable again.
    void PauseThenEnable();
    int ShowMessage(const std::string& text, unsigned style = platform::MB_OK);
    std::string TargetPattern() const;
    bool BurnOk() const { return m_burn.m_bBurnOk.load() == 1; }

    SavePageServices m_services;
    clsSaveSheet* m_sheet = nullptr;
    QComboBox* m_cameras;
    QLineEdit* m_destination;
    CBitmapButtonEx* m_browse; // drawn from the browse pictures
    QPushButton* m_format;
    QPushButton* m_start;
    QTimer* m_pause;
    std::string m_destPath;
    std::unique_ptr<ExportRunner> m_runner;
    std::unique_ptr<exporting::CPartialSave> m_save;

private:
    // The format worker's end, queued to this page.
    void PostBackupMessage(uint32_t message) override;
    bool BurnStaged(platform::Prompter& prompter, const std::vector<std::string>& staged,
                    const std::vector<std::string>& targets);

    exporting::CBackupBaseclass m_burn;
    size_t m_nBurners = 0;
    bool m_burnerListValid = false;
    bool m_startWasEnabled = true;
    std::unique_ptr<exporting::BackupWorker> m_formatWorker; // after m_burn: goes first
};

} // namespace qarn::exportqt
