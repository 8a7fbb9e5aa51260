#pragma once
// The copy and burn worker of the backup pages, and the disc format worker.
// Each runs on a thread the worker object starts and joins (at the latest
// when it goes). A copy writes each file to a hidden temporary name in its
// destination folder and renames it when whole, with the source's
// modification time; cancel is a flag checked per block, so a cancelled
// copy removes the file in progress and keeps the whole ones. A burn hands
// the list to the burner library. Results reach the page only through the
// poster (queued calls) and the prompter's posted boxes.

#include "Viewer/export/BackupBaseclass.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qarn::platform {
class Prompter;
}

namespace qarn::exporting {

// Window messages of the worker, posted with both parameters 0.
inline constexpr uint32_t kBackupDone = 11028;   // 0x2B14: the copy or burn call has ended
inline constexpr uint32_t kBackupFailed = 11031; // 0x2B17: the burn failed (before kBackupDone)

// Where the worker's results go: a queued call to the page's window.
class IBackupPoster {
public:
    virtual ~IBackupPoster() = default;
    virtual void PostBackupMessage(uint32_t message) = 0;
};

enum class BackupMode { Copy, Burn };

struct BackupJob {
    BackupMode mode = BackupMode::Copy;
    std::vector<std::string> sources;      // Windows form
    std::vector<std::string> destinations; // one per source
    bool keepAutorun1 = true;              // false: a disc-root "AUTORUN.INF" stays off the disc
    bool keepAutorun2 = true;
};

// Texts of the worker.
inline constexpr const char* kViewerCaption = "Viewer";
inline constexpr const char* kNotEnoughSpace = "There is not enough free space."; // string 59440

class BackupWorker {
public:
    BackupWorker(CBackupBaseclass& base, platform::Prompter& prompter, IBackupPoster& poster);
    ~BackupWorker();
    BackupWorker(const BackupWorker&) = delete;
    BackupWorker& operator=(const BackupWorker&) = delete;

    // Starts the copy or burn; false while a job runs.
    bool Start(BackupJob job);
    // Runs the copy or burn on the calling thread (the export engine's disc
    // target waits for its burn this way); true when it succeeded.
    bool RunHere(BackupJob job);
    // Starts formatting the disc in the active burner; false while a job runs.
    bool StartFormat();

    // Stops a copy at its next block (a burn is aborted through the library).
    void CancelCopy() { m_cancel.store(true); }
    // Waits for the worker's thread.
    void Join();

    // 1 while the copy or burn call runs (the dialog's busy flag).
    bool Busy() const { return m_busy.load(); }
    bool Formatting() const { return m_formatting.load(); }
    // Whether the last copy was cancelled and what it left.
    bool Cancelled() const { return m_cancel.load(); }

    // The result of the last format, read after Formatting() went false.
    burn::BurnResult FormatResult() const { return m_formatResult.load(); }

private:
    void Run(BackupJob job);
    void RunCopy(const BackupJob& job);
    void RunBurn(BackupJob job);
    void Fail(const std::string& text);

    CBackupBaseclass& m_base;
    platform::Prompter& m_prompter;
    IBackupPoster& m_poster;
    std::mutex m_threadMutex; // guards m_thread against Start and Join from different threads
    std::thread m_thread;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_formatting{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<burn::BurnResult> m_formatResult{0};
};

// Copies one file as the worker does (temporary name, rename when whole,
// source modification time kept), checking `cancel` per block. The result
// says what happened; on any failure nothing is left at the destination.
enum class FileCopyResult { Copied, Cancelled, NoSpace, Failed };
FileCopyResult CopyOneFile(const std::string& source, const std::string& destination, const std::atomic<bool>& cancel);

} // namespace qarn::exporting
