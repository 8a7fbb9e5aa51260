#pragma once
// What the burner library does to one drive, over libburn and libisofs: the
// free capacity of its medium, an ISO 9660 image (Rock Ridge, Joliet) of a
// list of files written to it, and blanking. A drive is a libburn address:
// a device ("/dev/sr0") or a "stdio:<file>" pseudo-drive writing an image file.

#include "Outside/NorvatBurn/NorvatBurnApi.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::burn {

// Shared between a running write or blank and the calls that watch it from
// other threads: progress in percent and the request to abort.
class BurnControl {
public:
    void Reset();
    void SetPercent(int percent) { m_percent.store(percent); }
    int Percent() const { return m_percent.load(); }
    void RequestAbort();
    bool AbortRequested() const { return m_abort.load(); }
    // Waits up to `ms` milliseconds or until an abort is requested.
    void WaitTick(int ms);

private:
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_abort{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

// One file or folder of the image: its host path and its path inside the
// image ("qarntech/qarn/20240105/09000003.qsf").
struct ImageEntry {
    std::string source;
    std::string target;
    bool folder = false;
};

// Free bytes of the medium in the drive; kBurnNoMedia when none can be read.
BurnResult QueryFreeBytes(const std::string& address, int64_t& freeBytes);

// Builds the image of `entries` with volume id `label` and writes it.
// A source that cannot be read gives kBurnStreamFailed before anything is
// written; an abort gives kBurnAborted.
BurnResult WriteImage(const std::string& address, const std::vector<ImageEntry>& entries, const std::string& label,
                      BurnControl& control);

// Blanks a rewritable medium; a pseudo-drive's image file becomes empty.
BurnResult BlankMedium(const std::string& address, BurnControl& control);

} // namespace qarn::burn
