/*
 * Drives optical media and image files through libburn, with libisofs building the file system. A
 * write first assembles the whole tree from the entries, then grabs the drive, checks its medium,
 * and lets libisofs stream the image into a single libburn track. Writing and erasing run in the
 * background inside libburn, so the calling thread polls the drive until it is idle. Meanwhile it
 * publishes progress in a BurnControl and passes on an abort that another thread requested there.
 */
#include "Outside/NorvatBurn/BurnDrive.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>
#include <unistd.h>

// libburn declares itself in namespace ::burn for C++; libisofs keeps its
// own (global) declaration of the burn source both share.
using namespace ::burn;
using LibburnSource = ::burn::burn_source;
using IsofsSource = ::burn_source;

namespace qarn::burn {

namespace {

constexpr int kTickMs = 50;

// libburn and libisofs are set up once per process and stay set up: other
// engines may start at any time, and both libraries keep global state.
void InitLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // libburn puts its own handler (which ends the process with exit
        // code 1) on nearly every signal; the program's own reactions, a
        // clean end on SIGTERM among them, are put back.
        std::vector<struct sigaction> before(NSIG);
        // The reactions are saved before libburn can change them, in a vector indexed by signal
        // number, so slot 0 stays unused.
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, nullptr, &before[static_cast<size_t>(signal)]);
        burn_initialize();
        burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("NorvatBurn"));
        // Mode 1 only brings back the system's default reactions, so the loop below is still
        // needed to restore the program's own. It leaves out SIGKILL and SIGSTOP, whose reactions
        // cannot be changed.
        burn_set_signal_handling(nullptr, nullptr, 1);
        for (int signal = 1; signal < NSIG; ++signal)
            if (signal != SIGKILL && signal != SIGSTOP)
                ::sigaction(signal, &before[static_cast<size_t>(signal)], nullptr);
        iso_init();
        iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                                const_cast<char*>("NorvatBurn"));
    });
}

// A grabbed drive, released when it goes.
class GrabbedDrive {
public:
    // Reports failure through a null Get() and not by an exception, so callers must test it before
    // they use the drive.
    explicit GrabbedDrive(const std::string& address)
    {
        InitLibraries();
        std::string adr = address;
        if (burn_drive_scan_and_grab(&m_info, adr.data(), 1) <= 0 || !m_info) {
            m_info = nullptr;
            return;
        }
        m_drive = m_info[0].drive;
        // The medium's state is not known while the drive is unready, so the constructor holds
        // until callers can rely on the status.
        while (burn_disc_get_status(m_drive) == BURN_DISC_UNREADY) {
        }
    }
    ~GrabbedDrive()
    {
        if (m_drive)
            burn_drive_release(m_drive, 0);
        if (m_info)
            burn_drive_info_free(m_info);
    }
    GrabbedDrive(const GrabbedDrive&) = delete;
    GrabbedDrive& operator=(const GrabbedDrive&) = delete;

    burn_drive* Get() const { return m_drive; }

private:
    burn_drive_info* m_info = nullptr;
    burn_drive* m_drive = nullptr;
};

bool IsPseudoFile(const std::string& address)
{
    return address.rfind("stdio:", 0) == 0;
}

// Waits for the drive to come back to idle, reporting progress and passing
// an abort on to libburn; true when it was cancelled.
bool FollowDrive(burn_drive* drive, BurnControl& control, bool writing)
{
    bool cancelled = false;
    for (;;) {
        burn_progress progress{};
        const burn_drive_status status = burn_drive_get_status(drive, &progress);
        if (status == BURN_DRIVE_IDLE)
            break;
        // The product is formed in 64 bits, since a large sector number times 100 can exceed an
        // int. Sector 3000 of 12000 gives 25; while the total is still 0 the percentage is left
        // alone, which also avoids dividing by zero.
        if (writing && progress.sectors > 0)
            control.SetPercent(static_cast<int>(int64_t(progress.sector) * 100 / progress.sectors));
        else if (!writing && progress.sectors > 0)
            control.SetPercent(static_cast<int>(int64_t(progress.sector) * 100 / progress.sectors));
        // The cancel is sent once, and the loop goes on until the drive is idle, because libburn
        // still has to wind the operation down.
        if (control.AbortRequested() && !cancelled) {
            burn_drive_cancel(drive);
            cancelled = true;
        }
        control.WaitTick(kTickMs);
    }
    return cancelled;
}

using ImagePtr = std::unique_ptr<IsoImage, decltype(&iso_image_unref)>;

// Finds or makes the folder `name` below `parent`.
IsoDir* FolderIn(IsoDir* parent, const std::string& name)
{
    IsoNode* node = nullptr;
    if (iso_dir_get_node(parent, name.c_str(), &node) == 1 && node && iso_node_get_type(node) == LIBISO_DIR)
        return reinterpret_cast<IsoDir*>(node);
    IsoDir* made = nullptr;
    // When a file already has this name, libisofs refuses the new folder and the result is null,
    // which AddEntry reports as kBurnBadPath.
    return iso_tree_add_new_dir(parent, name.c_str(), &made) >= 0 ? made : nullptr;
}

// Splits the target at slashes, dropping empty parts, and makes the folders on the way down. For
// "a/b/c.qsf" the folders a and b are found or made, and c.qsf is the node added below them.
BurnResult AddEntry(IsoImage* image, const ImageEntry& entry)
{
    std::vector<std::string> parts;
    std::stringstream stream(entry.target);
    for (std::string part; std::getline(stream, part, '/');) {
        if (!part.empty())
            parts.push_back(part);
    }
    if (parts.empty())
        return kBurnBadPath;
    std::error_code error;
    const auto status = std::filesystem::status(entry.source, error);
    if (error || !std::filesystem::exists(status))
        return kBurnStreamFailed;
    IsoDir* dir = iso_image_get_root(image);
    for (size_t i = 0; i + 1 < parts.size() && dir; ++i)
        dir = FolderIn(dir, parts[i]);
    if (!dir)
        return kBurnBadPath;
    // A folder source is merged with its whole content into the target folder, which may already
    // exist from an earlier entry.
    if (std::filesystem::is_directory(status)) {
        IsoDir* folder = FolderIn(dir, parts.back());
        return folder && iso_tree_add_dir_rec(image, folder, entry.source.c_str()) >= 0 ? kBurnSuccess
                                                                                        : kBurnStreamFailed;
    }
    // File contents are read only while the image is being written, so an unreadable file is
    // caught here, before the medium is touched.
    if (::access(entry.source.c_str(), R_OK) != 0)
        return kBurnStreamFailed;
    IsoNode* node = nullptr;
    const int added = iso_tree_add_new_node(image, dir, parts.back().c_str(), entry.source.c_str(), &node);
    if (added == static_cast<int>(ISO_NODE_NAME_NOT_UNIQUE))
        return kBurnSuccess; // the same destination twice: the first stays
    return added >= 0 ? kBurnSuccess : kBurnStreamFailed;
}

} // namespace

// Belongs before a new operation: an abort flag left from the previous one would make WriteImage
// give up at its first check.
void BurnControl::Reset()
{
    m_percent.store(0);
    m_abort.store(false);
}

void BurnControl::RequestAbort()
{
    {
        // Setting the flag under the mutex keeps it from falling between a waiter's test of the
        // flag and its going to sleep, where the notification would be lost and the wait would
        // last its full time.
        std::lock_guard lock(m_mutex);
        m_abort.store(true);
    }
    m_wake.notify_all();
}

void BurnControl::WaitTick(int ms)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_abort.load(); });
}

BurnResult QueryFreeBytes(const std::string& address, int64_t& freeBytes)
{
    freeBytes = 0;
    GrabbedDrive drive(address);
    if (!drive.Get())
        return kBurnInvalidDrive;
    const burn_disc_status status = burn_disc_get_status(drive.Get());
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNSUITABLE || status == BURN_DISC_UNREADY)
        return kBurnNoMedia;
    // A full medium is a valid answer and not an error: the call succeeds with freeBytes still 0.
    if (status == BURN_DISC_FULL)
        return kBurnSuccess;
    const off_t available = burn_disc_available_space(drive.Get(), nullptr);
    freeBytes = available > 0 ? static_cast<int64_t>(available) : 0;
    return kBurnSuccess;
}

BurnResult WriteImage(const std::string& address, const std::vector<ImageEntry>& entries, const std::string& label,
                      BurnControl& control)
{
    // Needed here although GrabbedDrive does it too, because the libisofs calls below come before
    // any drive is grabbed.
    InitLibraries();
    if (entries.empty())
        return kBurnNoItems;
    IsoImage* raw = nullptr;
    if (iso_image_new(label.c_str(), &raw) < 0)
        return kBurnFailure;
    ImagePtr image(raw, &iso_image_unref);
    // With following turned off, symbolic links met in a source folder are stored as links and
    // their targets are not pulled in.
    iso_tree_set_follow_symlinks(image.get(), 0);
    for (const ImageEntry& entry : entries) {
        const BurnResult added = AddEntry(image.get(), entry);
        if (added != kBurnSuccess)
            return added;
    }
    // An abort requested while the tree was being built ends the call before the drive is grabbed.
    if (control.AbortRequested())
        return kBurnAborted;

    GrabbedDrive drive(address);
    if (!drive.Get())
        return kBurnInvalidDrive;
    const burn_disc_status status = burn_disc_get_status(drive.Get());
    // Only a blank or appendable medium is accepted. A full one gets its own result, so that the
    // user can be told apart from having no usable disc.
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
        return status == BURN_DISC_FULL ? kBurnNotBlank : kBurnNoMedia;

    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 0) < 0)
        return kBurnFailure;
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    iso_write_opts_set_relaxed_vol_atts(opts, 1); // the volume id as given ("Backup"), not upper-cased
    IsofsSource* isofsSource = nullptr;
    const int made = iso_image_create_burn_source(image.get(), opts, &isofsSource);
    // The options are freed before the result is tested, so the failure path does not leak them.
    iso_write_opts_free(opts);
    if (made < 0)
        return kBurnStreamFailed;
    auto* isoSource = reinterpret_cast<LibburnSource*>(isofsSource);
    // libisofs feeds the track straight: its own writer thread is the buffer.
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, isoSource);
    burn_session_add_track(session, track, BURN_POS_END);

    // Stands when the write ends neither cancelled nor well. From here on no branch returns early,
    // so the frees at the end run for every outcome.
    BurnResult result = kBurnProcessFailed;
    burn_write_opts* writeOpts = burn_write_opts_new(drive.Get());
    char reasons[BURN_REASONS_LEN] = {};
    burn_write_opts_set_perform_opc(writeOpts, 0);
    burn_write_opts_set_multi(writeOpts, 0);
    if (IsPseudoFile(address))
        burn_write_opts_set_stdio_fsync(writeOpts, 1); // an image file is synced once, when whole
    if (burn_write_opts_auto_write_type(writeOpts, disc, reasons, 0) != BURN_WRITE_NONE) {
        // Compares bytes with bytes: a data sector holds 2048, so 1000 sectors need 2048000. An
        // image that is too large is refused before anything is written.
        const off_t needed = burn_disc_get_sectors(disc) * off_t(2048);
        const off_t available = burn_disc_available_space(drive.Get(), writeOpts);
        if (needed > available) {
            result = kBurnTooLarge;
        } else if (control.AbortRequested()) {
            result = kBurnAborted;
        } else {
            // Returns while the drive is still writing, so FollowDrive must finish before the
            // options, track and source are freed and the drive is released.
            burn_disc_write(writeOpts, disc);
            const bool cancelled = FollowDrive(drive.Get(), control, true);
            if (cancelled)
                result = kBurnAborted;
            else if (burn_drive_wrote_well(drive.Get()))
                result = kBurnSuccess;
            if (result == kBurnSuccess)
                control.SetPercent(100);
        }
    } else {
        result = kBurnNotSupported;
    }
    burn_write_opts_free(writeOpts);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    // Gives up this function's own reference; the track held a separate one, released with the
    // track.
    burn_source_free(isoSource);
    return result;
}

BurnResult BlankMedium(const std::string& address, BurnControl& control)
{
    // The prefix "stdio:" is six characters long, so "stdio:/tmp/a.iso" names the file /tmp/a.iso.
    // No drive is grabbed for it.
    if (IsPseudoFile(address)) {
        // A pseudo-drive's medium is its image file: blanking empties it.
        const std::string file = address.substr(6);
        std::error_code error;
        // An existing target that is not a regular file, such as a folder or a device, is refused
        // before the resize.
        if (std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error))
            return kBurnNotSupported;
        std::filesystem::resize_file(file, 0, error);
        // Resizing a file that does not exist fails, but that counts as already blank; only a file
        // that is there and could not be emptied is an error.
        if (error && std::filesystem::exists(file))
            return kBurnEraseFailed;
        control.SetPercent(100);
        return kBurnSuccess;
    }
    GrabbedDrive drive(address);
    if (!drive.Get())
        return kBurnInvalidDrive;
    if (!burn_disc_erasable(drive.Get()))
        return 0xC000001Fu; // the medium is not erasable
    // The 1 asks for a fast erase. It runs in the background, so the wait that follows must end
    // before the drive is released on return.
    burn_disc_erase(drive.Get(), 1);
    FollowDrive(drive.Get(), control, false);
    control.SetPercent(100);
    return kBurnSuccess;
}

} // namespace qarn::burn
