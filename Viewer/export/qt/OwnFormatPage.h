#pragma once
// CNorvatFileFormat: the save sheet's "Copy Video" page. Periods of cameras
// are added to a list ("Camera 1: 01/05/2024 10:00 - 01/05/2024 11:00"), the
// size they need is estimated, and Start Backup copies them in the
// recorder's own format below the chosen location: the recordings of the
// span whole, cuts at its edges, the rebuilt hour files and the day logs
// (OwnCopyRun). Gathering, cuts and estimates run on the page's worker
// under a please-wait window; the copy itself on the backup's copy worker. The staging root is emptied
// after every estimate and run and when the page goes.

#include "Platform/Prompter.h"
#include "Viewer/export/BackupBaseclass.h"
#include "Viewer/export/BackupWorker.h"
#include "Viewer/export/OwnCopyRun.h"
#include "Viewer/export/PasswordGate.h"
#include "Viewer/export/SaveChannels.h"
#include "Viewer/export/qt/ExportRunner.h"

#include <QWidget>

#include <array>
#include <functional>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CProcessing;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QTimer;

namespace qarn::exportqt {

class clsSaveSheet;

class CNorvatFileFormat : public QWidget, public exporting::IBackupPoster {
public:
    static constexpr const char* kTabText = "Copy Video";

    // burnDll: the view's burner binding (none: discs get no burn and no room).
    CNorvatFileFormat(exporting::ISaveChannels& channels, platform::Prompter& prompter, QWidget* parent,
                      exporting::CBurnEngineDll* burnDll = nullptr, bool retailVariant = false);
    ~CNorvatFileFormat() override; // joins the workers, cleans the staging root

    void SetSheet(clsSaveSheet* sheet) { m_sheet = sheet; }

    // Controls, for the program and its tests.
    QCheckBox& Camera(int index) { return *m_cameras[static_cast<size_t>(index)]; }
    QDateEdit& StartDate() { return *m_startDate; }
    QTimeEdit& StartTime() { return *m_startTime; }
    QDateEdit& EndDate() { return *m_endDate; }
    QTimeEdit& EndTime() { return *m_endTime; }
    QPushButton& AddButton() { return *m_add; }
    QPushButton& RemoveButton() { return *m_remove; }
    QPushButton& StartButton() { return *m_start; }
    QPushButton& FormatButton() { return *m_format; }
    QComboBox& Locations() { return *m_locations; }
    QListWidget& Periods() { return *m_list; }
    QString RequiredText() const;
    QString AvailableText() const;
    // An estimate or a copy is under way.
    bool Busy() const;
    // The please-wait window while an estimate or a run gathers; null
    // otherwise.
    CProcessing* Processing() const { return m_processing.get(); }
    // A device arrived (0x8000: the room is read again) or went (0x8004: no
    // room, no formatting).
    void OnDeviceChange(uint32_t event);

private:
    void BuildLocations();
    void OnLocationChosen(int index);
    void UpdateAvailable();
    void OnAdd();
    void OnRemove();
    void Recompute();
    void EstimateEnded();
    void RunPrepared();
    void OnStartBackup();
    void OnTimer();
    void OnRaiseTimer();
    void OnFormatTimer();
    void OnFormat();
    void ShowProgress(int percent);
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The burner's engine is held while the page is the sheet's current tab.
    bool BurnerReady() const { return m_base.m_hBurnEngine != 0; }
    void EnableControls(bool enable);
    void EnableSheet(bool enable);
    exporting::OwnCopySetup Setup() const;
    void CleanStagingRoot();
    // Starts `job` on the page's worker with the please-wait window shown
    // while it gathers; `finished` runs once the window is gone.
    void RunGathering(std::function<void(exporting::IExportPage&, std::function<void(int)> progress)> job,
                      std::function<void()> finished);
    int Say(const std::string& text, unsigned style = platform::MB_OK);
    // IBackupPoster, from the copy worker.
    void PostBackupMessage(uint32_t message) override;

    exporting::ISaveChannels& m_channels;
    platform::Prompter& m_prompter;
    clsSaveSheet* m_sheet = nullptr;

    std::array<QCheckBox*, exporting::kCopyCameras> m_cameras{};
    QCheckBox* m_allCameras;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    QTimeEdit* m_endTime;
    QPushButton* m_add;
    QPushButton* m_remove;
    QListWidget* m_list;
    QLabel* m_required;
    QLabel* m_available;
    QComboBox* m_locations;
    QPushButton* m_start;
    QPushButton* m_format;
    QProgressBar* m_progress;
    QLabel* m_percent;
    QTimer* m_timer;       // 1000: the copy's or burn's progress and its end
    QTimer* m_raiseTimer;  // 1001: the sheet over the copy's "Copying..." window
    QTimer* m_formatTimer; // 1003: the format's progress

    std::vector<std::string> m_entries;              // "Camera 00: …"
    std::array<int, exporting::kCopyCameras> m_cameraFlags{};
    exporting::AcceptedPasswords m_passwords;        // carried through the page's runs
    std::string m_copyDrives;                        // drives the page's copies went to
    exporting::OwnCopyEstimate m_estimate;           // written by the worker, read when it has finished
    exporting::PreparedOwnCopy m_prepared;
    std::unique_ptr<ExportRunner> m_runner;
    std::unique_ptr<CProcessing> m_processing;
    exporting::CBackupBaseclass m_base;
    bool m_retailVariant = false;
    std::unique_ptr<exporting::BackupWorker> m_worker;
    bool m_copying = false;
    bool m_formatting = false;
    bool m_preparedForDisc = false;
    bool m_mediaPresent = false; // the last media query of the burner succeeded
    int m_progressValue = 0;
};

} // namespace qarn::exportqt
