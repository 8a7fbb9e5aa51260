#pragma once
// The backup dialog: one day's recordings of the chosen cameras and hours
// copied to a folder (USB drive, removable or network drive) or burned to a
// disc, with its copy list and size estimate, the destination's free space,
// the burner set-up, the format buttons and the pop-up calendar of recorded
// days. Modeless, made once by the view and shown again by each CD_Backup;
// the view hands it what it owns (the burner binding, its backup drive
// lists, the prompter, the timers) by reference.

#include "Viewer/common/DriveList.h"
#include "Viewer/export/BackupBaseclass.h"
#include "Viewer/export/BackupSelection.h"
#include "Viewer/export/BackupWorker.h"
#include "Viewer/playback/StdTimer.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMonthCalCtrlEx;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class CBitmapButtonEx;

namespace qarn::exporting {

class CBackupProgress;
class CBurnEngineDll;

struct BackupDialogContext {
    CBurnEngineDll& burnDll;
    std::vector<std::string>& backupFiles; // the view's destination roots
    const BackupFileSet& backupSet;        // the view's USB drives
    platform::Prompter& prompter;
    IStdTimerHost& timers;
    int channelCount = 16;
    std::string rootFolder = "QarnTech\\Qarn";
    bool formatEnabled = false; // the program's start parameter "1"
    bool oem = false;
    // The view re-enables what CD_Backup disabled (message 0x43F).
    std::function<void()> closed;
    // The present time (today's present hour is never offered).
    std::function<QDateTime()> now;
};

class clsBackupDlg : public QDialog, public CBackupBaseclass, private IBackupPoster {
public:
    clsBackupDlg(BackupDialogContext context, QWidget* owner = nullptr);
    ~clsBackupDlg() override;

    // CD_Backup: the first call opens the dialog, later ones re-read the
    // day from the view and rebuild the lists and the burner set-up.
    void Open(const QDate& viewDay);
    // The CD-search page's disc check: free KB of the disc in the drive
    // named by the first character of `drive`, 0 when none.
    int64_t InitBurnEngine(const std::string& drive);

    // What tests and the view read.
    bool Opened() const { return m_opened; }
    bool Idle() const { return m_bIdle; }
    bool WorkerBusy() const { return m_worker.Busy(); }
    const CopyList& Copies() const { return m_copies; }
    CBackupProgress* Progress() const { return m_pProgress.get(); }
    CMonthCalCtrlEx* Calendar() const { return m_popupCal; }
    // Waits for the running worker (tests, and the dialog's end).
    void JoinWorker() { m_worker.Join(); }

    // Handlers, named as the controls' commands.
    void OnBrowse();
    void OnSave();
    void OnCancel();
    void OnFormat();
    void RefreshCameraList();
    void OnCameraSelChange();
    void OnHourSelChange();
    void ShowCalendar(bool show);
    void UpdateTargetSpace();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Tick;
    void PostBackupMessage(uint32_t message) override;
    void OnWorkerMessage(uint32_t message);
    bool SetupBurners();
    void FallbackDestinations();
    void AddUsbDestinations();
    void SelectDestination(const std::string& dest);
    int64_t GetTargetFreeSpace();
    void StartBackup();
    void UpdateControls();
    void RefreshHourList();
    void ShowSizes(int64_t selectedBytes);
    void OnCopyTick();
    void OnBurnTick();
    void OnFormatTick();
    void EndJob();
    void CancelCopy();
    bool DestIsDisc(const std::string& dest) const;
    std::vector<int> SelectedCameras() const;
    std::vector<int> SelectedSlots() const;
    BackupDay PickedDay() const;
    void Message(const std::string& text, unsigned style = 0);

    BackupDialogContext m_ctx;
    BackupSelection m_selection;
    CopyList m_copies;
    BackupWorker m_worker;
    std::unique_ptr<Tick> m_timer1000;
    std::unique_ptr<Tick> m_timer1001;
    std::unique_ptr<Tick> m_timer1003;
    std::unique_ptr<CBackupProgress> m_pProgress;

    QDateEdit* m_date = nullptr;
    QListWidget* m_cameras = nullptr;
    QListWidget* m_hours = nullptr;
    QLineEdit* m_path = nullptr;
    CBitmapButtonEx* m_browse = nullptr; // drawn from the browse pictures
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_formatRam = nullptr;
    QPushButton* m_formatRw = nullptr;
    QCheckBox* m_autorun = nullptr;
    QCheckBox* m_copyViewer = nullptr;
    QLineEdit* m_selSize = nullptr;
    QLineEdit* m_freeSpace = nullptr;
    QLabel* m_cameraLabel = nullptr;
    QLabel* m_hourLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    CMonthCalCtrlEx* m_popupCal = nullptr;
    std::vector<int> m_hourSlots; // slot of each hour line

    std::string m_strDest;
    std::string m_strInitialDest;
    int64_t m_nClusterSize = 1;
    bool m_bBurnerReady = false;
    size_t m_nBurners = 0;
    bool m_bMediaReady = false;
    int64_t m_nTotalThousands = 0;
    bool m_bDestIsDisc = false;
    bool m_bEnCameras = false;
    bool m_bEnHours = false;
    bool m_bEnPath = false;
    bool m_bEnCopyViewer = false;
    bool m_bEnSave = false;
    bool m_bIdle = true;
    bool m_bDvdRam = false;
    bool m_jobDisc = false;
    bool m_opened = false;
    int m_nBackupProgress = 0;
};

} // namespace qarn::exporting
