/*
 * Copies or burns a list of files, or formats a disc, one job at a time, and reports the end
 * through posted messages. Start and StartFormat run the job on m_thread, RunHere on the caller's
 * thread; m_busy and m_formatting make each of them refuse while another job runs. A job's outcome
 * is kept in the shared base's m_bBurnOk, which is set to 1 before the job and cleared by whatever
 * goes wrong. The file copy beneath works on host paths, and its result decides whether RunCopy
 * goes on to the next file.
 */
#include "Viewer/export/BackupWorker.h"

#include "Platform/Prompter.h"
#include "Platform/ThreadStart.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/BurnResultText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qarn::exporting {

using namespace burn;
namespace fs = std::filesystem;

namespace {

// The most that is copied between two looks at the cancel flag: 1 MiB.
constexpr size_t kBlock = 1 << 20;

// Owns one descriptor and closes it when it goes. Copying is deleted because two owners would
// close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor to the caller, who must close it; the destructor then does nothing.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const char* data, size_t size, int& error)
{
    // write may take fewer bytes than asked, so the loop moves on by what was taken. An
    // interrupted call is repeated and does not count as an error.
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

FileCopyResult CopyHostFile(const fs::path& from, const fs::path& to, const std::atomic<bool>& cancel)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Folders and devices are refused here, before anything is created at the destination.
    if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return FileCopyResult::Failed;
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // The temporary file sits in the destination folder so that the final rename stays within one
    // file system.
    std::string pattern = (to.parent_path() / ("." + to.filename().string() + ".qarntmp.XXXXXX")).string();
    Fd out(::mkstemp(pattern.data()));
    if (out.Get() < 0)
        return errno == ENOSPC ? FileCopyResult::NoSpace : FileCopyResult::Failed;
    const fs::path temp = pattern;
    // Common exit once the temporary file exists: it closes the file and removes it before passing
    // on the result.
    auto giveUp = [&](FileCopyResult result) {
        ::close(out.Release());
        fs::remove(temp, error);
        return result;
    };
    // The kernel copies block by block (copy_file_range); a file system
    // that cannot falls back to reading and writing.
    std::vector<char> block;
    bool kernelCopy = true;
    for (;;) {
        if (cancel.load())
            return giveUp(FileCopyResult::Cancelled);
        ssize_t got = -1;
        int error = 0;
        if (kernelCopy) {
            // With null offsets the call moves both file positions, so the fallback can carry on
            // from where the kernel copy stopped.
            got = ::copy_file_range(in.Get(), nullptr, out.Get(), nullptr, kBlock, 0);
            error = got < 0 ? errno : 0;
            // These errors mean that the kernel cannot copy between this pair of files. The rest
            // of the file then goes through the buffer, which is allocated at this point and not
            // before.
            if (got < 0 && (error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP)) {
                kernelCopy = false;
                block.resize(kBlock);
                continue;
            }
        } else {
            got = ::read(in.Get(), block.data(), block.size());
            error = got < 0 ? errno : 0;
            // A failed write is turned into a negative count with its own error code, so the
            // checks below treat it like a failed read.
            if (got > 0 && !WriteAll(out.Get(), block.data(), static_cast<size_t>(got), error))
                got = -1;
        }
        if (got < 0 && error == EINTR)
            continue;
        if (got < 0)
            return giveUp(error == ENOSPC || error == EDQUOT ? FileCopyResult::NoSpace : FileCopyResult::Failed);
        if (got == 0)
            break;
    }
    // The times are set after the last write, because a write would change the modification time
    // again. mkstemp creates the file for its owner alone, so the source's permission bits are put
    // on as well.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::fchmod(out.Get(), info.st_mode & 0777);
    if (::futimens(out.Get(), times) != 0)
        return giveUp(FileCopyResult::Failed);
    // A delayed write error can surface at close, so the file gets its final name only after a
    // close without error.
    if (::close(out.Release()) != 0) {
        fs::remove(temp, error);
        return FileCopyResult::Failed;
    }
    // The rename replaces an earlier copy of the same name in one step; until then that copy stays
    // untouched.
    fs::rename(temp, to, error);
    if (error) {
        fs::remove(temp, error);
        return FileCopyResult::Failed;
    }
    return FileCopyResult::Copied;
}

// Copies the closing zero when it fits: "Backup" takes 7 bytes. A text of `room` bytes or more
// would lose it, so callers need shorter ones.
void PutText(uint8_t* at, const std::string& text, size_t room)
{
    std::memcpy(at, text.c_str(), std::min(text.size() + 1, room));
}

// Flushes the file system of a copied file to its disk once the job's last
// file is written: "Copying completed." then means the copy is on the disk.
// A file lost to a crash before that has the wrong size or time, so the
// next backup copies it again.
bool SyncDestination(const std::string& destination)
{
    const auto host = platform::Volumes::Instance().ResolvePath(destination);
    if (!host)
        return false;
    Fd fd(::open(host->c_str(), O_RDONLY | O_CLOEXEC));
    // syncfs covers the whole file system, so a single call also flushes the job's earlier files
    // on it.
    return fd.Get() >= 0 && ::syncfs(fd.Get()) == 0;
}

} // namespace

FileCopyResult CopyOneFile(const std::string& source, const std::string& destination, const std::atomic<bool>& cancel)
{
    const platform::Volumes& volumes = platform::Volumes::Instance();
    const auto from = volumes.ResolvePath(source);
    const auto to = volumes.ResolvePath(destination, platform::Access::Write);
    if (!from || !to)
        return FileCopyResult::Failed;
    return CopyHostFile(*from, *to, cancel);
}

// Keeps references, so all three objects must outlive the worker.
BackupWorker::BackupWorker(CBackupBaseclass& base, platform::Prompter& prompter, IBackupPoster& poster)
    : m_base(base), m_prompter(prompter), m_poster(poster)
{
}

BackupWorker::~BackupWorker()
{
    // The flag must be set before the wait, or the destructor would sit through the whole copy. A
    // burn or format does not look at it and is waited for to its end.
    m_cancel.store(true);
    Join();
}

void BackupWorker::Join()
{
    // The lock is held during the wait, so a Start from another thread blocks until this job's
    // thread has ended. The worker's own thread must not call this.
    std::lock_guard lock(m_threadMutex);
    if (m_thread.joinable())
        m_thread.join();
}

bool BackupWorker::Start(BackupJob job)
{
    std::lock_guard lock(m_threadMutex);
    if (m_busy.load() || m_formatting.load())
        return false;
    // A finished thread stays joinable until it is joined, and assigning over a joinable
    // std::thread ends the program.
    if (m_thread.joinable())
        m_thread.join();
    m_cancel.store(false);
    m_base.m_bBurnOk.store(1);
    // Set before the thread exists, so Busy() is already true when Start returns and the worker
    // cannot clear the flag too early.
    m_busy.store(true);
    // The job moves into the thread's function, so the worker owns its lists whatever the caller
    // does with its own.
    m_thread = platform::StartThread([this, job = std::move(job)]() mutable { Run(std::move(job)); });
    return true;
}

bool BackupWorker::RunHere(BackupJob job)
{
    {
        // The lock covers just the check and the flags. During the job itself m_busy turns other
        // starts away.
        std::lock_guard lock(m_threadMutex);
        if (m_busy.load() || m_formatting.load())
            return false;
        m_cancel.store(false);
        m_base.m_bBurnOk.store(1);
        m_busy.store(true);
    }
    Run(std::move(job));
    return m_base.m_bBurnOk.load() == 1;
}

void BackupWorker::Run(BackupJob job)
{
    try {
        if (job.mode == BackupMode::Burn)
            RunBurn(std::move(job));
        else
            RunCopy(job);
    } catch (...) {
        // Whatever went wrong, the dialog must learn that the worker ended.
        m_base.m_bBurnOk.store(0);
        m_prompter.PostMessageBox("Please try again later", "CBDError3.", platform::MB_OK);
        m_busy.store(false);
        m_poster.PostBackupMessage(kBackupDone);
    }
}

bool BackupWorker::StartFormat()
{
    std::lock_guard lock(m_threadMutex);
    if (m_busy.load() || m_formatting.load())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_formatting.store(true);
    m_thread = platform::StartThread([this] {
        // Stays a failure when no library is bound or no engine is open, so that case also ends in
        // an error box.
        BurnResult result = kBurnFailure;
        if (m_base.m_pBurnDll && m_base.m_pBurnDll->IsBound() && m_base.m_hBurnEngine != 0) {
            result = m_base.m_pBurnDll->FormatDISC(m_base.m_hBurnEngine, 1);
            m_base.m_pBurnDll->EjectDISC(m_base.m_hBurnEngine, 1);
        }
        // The result is stored before m_formatting clears, so whoever sees the flag false reads
        // the result of this format.
        m_formatResult.store(result);
        if (result == kBurnSuccess)
            m_prompter.PostMessageBox("Format Completed", "", platform::MB_OK);
        else
            m_prompter.PostMessageBox(BurnResultText(result), "", platform::MB_OK | platform::MB_ICONERROR);
        m_formatting.store(false);
        m_poster.PostBackupMessage(kBackupDone);
    });
    return true;
}

// Records the failure and posts the text; clearing m_busy and posting the end message are left to
// the caller.
void BackupWorker::Fail(const std::string& text)
{
    m_base.m_bBurnOk.store(0);
    m_prompter.PostMessageBox(text, kViewerCaption, platform::MB_OK | platform::MB_ICONERROR);
}

void BackupWorker::RunCopy(const BackupJob& job)
{
    for (size_t i = 0; i < job.sources.size() && i < job.destinations.size(); ++i) {
        FileCopyResult result = CopyOneFile(job.sources[i], job.destinations[i], m_cancel);
        // A flush that fails after the last file counts as a failed copy, though the file itself
        // stays.
        if (result == FileCopyResult::Copied && i + 1 == job.sources.size() && !SyncDestination(job.destinations[i]))
            result = FileCopyResult::Failed;
        if (result == FileCopyResult::Copied)
            continue;
        // Cancelling clears the result without a box; the other failures show one. In each case
        // the loop ends and the files already copied stay.
        if (result == FileCopyResult::Cancelled)
            m_base.m_bBurnOk.store(0);
        else if (result == FileCopyResult::NoSpace)
            Fail(kNotEnoughSpace);
        else
            Fail("Unable to copy " + job.sources[i] + " to " + job.destinations[i] + ".");
        break;
    }
    // Cleared before the message goes out, so a page that handles it can start the next job at
    // once.
    m_busy.store(false);
    m_poster.PostBackupMessage(kBackupDone);
}

void BackupWorker::RunBurn(BackupJob job)
{
    const CBurnEngineDll* dll = m_base.m_pBurnDll;
    if (!dll || !dll->IsBound() || m_base.m_hBurnEngine == 0) {
        Fail("Initializing NorVatBurn.dll functions failed");
        m_busy.store(false);
        m_poster.PostBackupMessage(kBackupFailed);
        m_poster.PostBackupMessage(kBackupDone);
        return;
    }
    // One false flag is enough to drop the entries; a second pass then finds nothing.
    for (bool keep : {job.keepAutorun1, job.keepAutorun2}) {
        if (keep)
            continue;
        // Running backwards keeps the indexes still to be visited valid after an erase, and the
        // loop also ends correctly for an empty list.
        for (size_t i = job.sources.size(); i-- > 0;) {
            const std::string& dest = job.destinations[i];
            // Skips the three characters of "E:\", so "E:\AUTORUN.INF" matches and
            // "E:\x\AUTORUN.INF" does not. Both lists lose the same index, which keeps the pairs
            // aligned.
            if (dest.size() > 3 && dest.substr(3) == "AUTORUN.INF") {
                job.sources.erase(job.sources.begin() + static_cast<std::ptrdiff_t>(i));
                job.destinations.erase(job.destinations.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    std::vector<uint8_t> props(kBurnPropertiesSize, 0);
    PutText(props.data() + kBurnLabelOffset, "Backup", kBurnPropertiesSize - kBurnLabelOffset);
    const BurnResult propsResult = dll->SetBurnProperties(m_base.m_hBurnEngine, props.data());
    if (propsResult != kBurnSuccess) {
        Fail(BurnResultText(propsResult));
        m_busy.store(false);
        m_poster.PostBackupMessage(kBackupFailed);
        m_poster.PostBackupMessage(kBackupDone);
        return;
    }
    // One zeroed record per file in a single block: the source path at its start, the destination
    // path and two copies of the folder flag at their offsets.
    std::vector<uint8_t> entries(job.sources.size() * kBurnFileEntrySize, 0);
    for (size_t i = 0; i < job.sources.size(); ++i) {
        uint8_t* entry = entries.data() + i * kBurnFileEntrySize;
        PutText(entry, job.sources[i], kBurnPathSize);
        PutText(entry + kBurnDestOffset, job.destinations[i], kBurnPathSize);
        const int32_t folder = platform::Volumes::Instance().FolderExists(job.sources[i]) ? 1 : 0;
        // memcpy writes the flag whatever the alignment of its place in the byte buffer.
        std::memcpy(entry + kBurnFolderFlag1Offset, &folder, 4);
        std::memcpy(entry + kBurnFolderFlag2Offset, &folder, 4);
    }
    const BurnResult result =
        dll->BurnDiscEx(m_base.m_hBurnEngine, entries.data(), static_cast<int32_t>(job.sources.size()));
    m_busy.store(false);
    if (result != kBurnSuccess) {
        Fail(BurnResultText(result));
        m_poster.PostBackupMessage(kBackupFailed);
    }
    // The disc is ejected after a failed burn too, and kBackupDone comes last in both cases.
    dll->EjectDISC(m_base.m_hBurnEngine, 1);
    m_poster.PostBackupMessage(kBackupDone);
}

} // namespace qarn::exporting
