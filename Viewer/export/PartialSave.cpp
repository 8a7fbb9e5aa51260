/*
 * Exports stills, MPEG clips or partial recordings from a list of recordings, staging each output
 * before it reaches its target. Attach must come first, since it supplies the page and the
 * recording reader. ExportStills and ExportClip fill in the shared state and enter Export, which
 * opens each overlapping file in turn. Finished files wait in m_staged and m_finals, two lists
 * that grow and empty together, until MoveStaged or BurnStaged delivers them. Results combine
 * flags, which Export tests to decide whether to go on, deliver, resume or stop.
 */
#include "Viewer/export/PartialSave.h"

#include "Platform/Volumes.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/export/ExportPaths.h"
#include "Viewer/playback/QsfIndex.h"

#include <cctype>
#include <ctime>

namespace qarn::exporting {

namespace {

constexpr const char* kNoSpaceText = "There is no space in the disk.\n\nPlease check up the space and try again.";
constexpr const char* kWrongPasswordText = "Incorrect password!!!";
constexpr const char* kMpeg4Warning =
    "Warning : If MPEG-4 video is exported to a .MPG file, the .MPG file will be unplayable.\n"
    "Only MPEG-1 video may be exported to .MPG file.";

bool IsStills(ExportKind kind)
{
    return kind == ExportKind::BmpStills || kind == ExportKind::JpegStills;
}

// The "d" before a recording's four-character extension marks the repeated
// run of an hour.
bool RepeatedByName(const std::string& path)
{
    // In 09300800d.qsf the fifth character from the end is the d before .qsf.
    return path.size() >= 5 && std::tolower(static_cast<unsigned char>(path[path.size() - 5])) == 'd';
}

std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

} // namespace

// Whole minutes only, and never marked as repeated; Export adds the hour slot itself for a file of
// the repeated run.
SlotTime IExportPage::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SlotTime value = 0;
    ComposeTimeMs(local.tm_hour, local.tm_min, 0, 0, 0, value);
    return value;
}

CPartialSave::CPartialSave() = default;
CPartialSave::~CPartialSave() = default;

// The page is held as a plain pointer and is not owned, so it must outlive the export. Success is
// 1 here, not 0.
ExportResult CPartialSave::Attach(IExportPage* page, int mode)
{
    if (!page)
        return kAbandoned;
    m_page = page;
    m_mode = mode;
    m_recording = std::make_unique<ExportRecording>(&m_frames, &m_audio);
    return 1;
}

// The reader is closed but kept, so another export can follow without a new Attach.
void CPartialSave::Close()
{
    m_frames.Clear();
    if (m_recording)
        m_recording->Close();
}

ExportResult CPartialSave::ExportStills(const std::vector<RecordingFile>& files, const std::string& target,
                                        SlotTime start, int count, ExportKind kind, uint32_t flags)
{
    if (!m_page || !IsStills(kind) || count <= 0)
        return kAbandoned;
    if (files.empty())
        return kNoRecording;
    m_files = files;
    m_target = target;
    m_kind = kind;
    m_state = {};
    m_state.startTime = start;
    // Stills are limited by their count, so there is no real end time to give.
    m_state.endTime = kNoSlotTime;
    m_state.flags = flags;
    m_frameCount = count;
    return Export(start);
}

ExportResult CPartialSave::ExportClip(const std::vector<RecordingFile>& files, const std::string& target,
                                      SlotTime start, SlotTime end, ExportKind kind, uint32_t flags)
{
    if (!m_page || IsStills(kind))
        return kAbandoned;
    m_files = files;
    m_target = target;
    m_kind = kind;
    m_state = {};
    m_state.startTime = start;
    m_state.endTime = end;
    m_state.flags = flags;
    // An empty file list is not refused here; Export then finds nothing to open and returns
    // kNoRecording, provided the target has room.
    m_frameCount = -1;
    return Export(start);
}

uint64_t CPartialSave::GetFreeSpace(const std::string& path)
{
    if (path.empty())
        return 0;
    const std::string root = path.substr(0, 1) + ":\\";
    if (platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::CdRom) {
        // A disc's room is known to the page and comes in kilobytes. Zero or less becomes 0, which
        // Export treats as having no target.
        const int64_t kilobytes = m_page->DiscFreeKilobytes();
        return kilobytes > 0 ? uint64_t(kilobytes) * 1024 : 0;
    }
    return FreeBytesOf(path);
}

ExportResult CPartialSave::Export(SlotTime start)
{
    m_written.clear();
    m_staged.clear();
    m_finals.clear();
    m_waitingBytes = 0;
    m_passwords = {};
    const std::string root = m_target.substr(0, 1) + ":\\";
    m_targetIsDisc = platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::CdRom;
    m_state.freeLimit = GetFreeSpace(m_target);
    m_state.written = 0;
    // Leaves before StillsStarted, so the page never sees a start without its StillsEnded.
    if (m_state.freeLimit == 0)
        return kNoTarget;

    ExportResult result = kNoRecording;
    int saved = 0;
    if (IsStills(m_kind))
        m_page->StillsStarted(m_frameCount);
    for (size_t i = 0; i < m_files.size(); ++i) {
        RecordingFile entry = m_files[i];
        // An end before the start, on a file still being written, means the end is not known yet,
        // so the current time takes its place.
        if (entry.end < entry.start && IsFileBeingWritten(entry.path))
            entry.end = m_page->Now() + (RepeatedByName(entry.path) ? kSlotTimeHourSlot : 0);
        // Ranges that merely touch still overlap: a file ending at 09:30 is opened for a span that
        // starts at 09:30.
        if (!(entry.end >= start && m_state.endTime >= entry.start))
            continue;
        std::string missing;
        // Adding one kSlotTimeHourSlot marks the repeated run, so an odd number of slots in the
        // start time tells the reader that the file belongs to it.
        const ExportResult opened =
            m_recording->Open(entry.path, (entry.start / kSlotTimeHourSlot) & 1, &missing);
        if (opened == kNoRecording)
            continue; // a file that cannot be opened is skipped
        if (opened == kAbandoned) {
            m_page->Message(missing, platform::MB_OK);
            result = kAbandoned;
            break;
        }
        if (opened == kDataEnded) {
            result = kDataEnded; // nothing of this file is readable: on with the next
            m_recording->Close();
            continue;
        }
        m_recording->LoadIndex();
        bool secondStream = true;
        if (!CheckRecordingPassword(entry.path, m_passwords, m_page->Prompter(), &secondStream)) {
            m_page->Message(kWrongPasswordText, platform::MB_OK);
            result = kNoPassword;
            break;
        }
        CQSFDemux& demux = m_recording->Demux();
        demux.SetAudioEnabled(secondStream);
        if (!m_passwords.first.empty()) {
            const uint32_t digest =
                CEncryption::Crc32(m_passwords.first.data(), static_cast<int>(m_passwords.first.size()));
            demux.SetAudioState(digest);
            demux.SetPasswordDigest(digest);
        }

        SlotTime resume = start;
        if (IsStills(m_kind)) {
            if (!m_stills) {
                result = kAbandoned;
                break;
            }
            m_state.startTime = start;
            // The low 16 bits of the result count the stills written, and the high bits are flags.
            // If 10 are wanted and 4 came from the first file, 6 are asked of the next.
            const ExportResult r = m_stills->ExportStillFrames(*this, m_frameCount - saved);
            saved += static_cast<int>(r & 0xFFFF);
            // The count carried over every file, not only the last one's.
            result = (r & 0xFFFF0000) | static_cast<ExportResult>(saved);
            if (saved >= m_frameCount) {
                m_recording->Close();
                break;
            }
            resume = m_state.lastFrameTime;
        } else {
            if (m_kind == ExportKind::MpegStream && demux.Objects().videoProperty.guid == qsf::kMpeg4Guid) {
                m_page->Message(kMpeg4Warning, platform::MB_OK | platform::MB_ICONEXCLAMATION);
                result = kAbandoned;
                break;
            }
            const ExportResult r = ExportClipFile(start);
            result = r;
            // With this flag a full target is the expected end of the export, so it counts as
            // success and no question is asked.
            if (Has(r, kDiskFull) && (m_state.flags & kFlagByteProgress)) {
                result = 0;
                break;
            }
            // Where to go on if the target is full: a partial recording resumes from the current
            // time, the other kinds from their last frame.
            resume = m_kind == ExportKind::PartialRecording ? m_state.currentTime : m_state.lastFrameTime;
        }
        m_recording->Close();

        if (Has(result, kAbandoned) || Has(result, kMoveCancelled) || Has(result, kNoPassword)
            || Has(result, kNoTarget))
            break;
        if (Has(result, kDataEnded)) {
            // Files for a disc keep waiting, so that they can go out in one burn; others move now.
            if (!m_targetIsDisc) {
                if (const ExportResult moved = MoveStaged(); moved != 0) {
                    result |= moved;
                    break;
                }
            }
            continue;
        }
        if (Has(result, kDiskFull) && !(m_state.flags & kFlagByteProgress)) {
            // What is already staged is delivered before the user is asked, so that answering
            // Cancel does not lose it.
            const ExportResult moved = m_targetIsDisc ? BurnStaged() : MoveStaged();
            if (moved != 0) {
                result |= moved;
                break;
            }
            if (m_page->Message(kNoSpaceText, kOkCancel) != platform::IDOK) {
                result |= kDiskFull;
                break;
            }
            start = resume;
            // The new start also applies to the files after this one. Room is measured afresh, as
            // another disc or freed space may have changed it.
            m_state.startTime = start;
            m_state.freeLimit = GetFreeSpace(m_target);
            m_state.written = 0;
            // At the first file the unsigned index wraps round, and the loop's own increment
            // brings it back to 0.
            --i; // the same file again, from where it stopped
        }
    }
    m_recording->Close();
    // Runs even when the loop broke off, and before MoveStaged. BurnStaged empties both lists
    // whether or not it succeeds, so nothing meant for a disc is then moved as a file.
    if (!m_staged.empty() && m_targetIsDisc)
        if (const ExportResult burnt = BurnStaged(); burnt != 0)
            result |= burnt;
    if (IsStills(m_kind))
        m_page->StillsEnded();
    if (const ExportResult moved = MoveStaged(); moved != 0)
        result |= moved;
    // Below 0x10000 no flag in the high half is set, so the bar is filled only for a run without
    // them.
    if (result < 0x10000 && m_kind == ExportKind::MpegStream)
        m_page->SetProgress(100);
    return result;
}

// The recording must be open, because the channel and date come from its header. The date folder
// appears only in the final path; staged files lie directly in the staging folder.
bool CPartialSave::NamesFor(SlotTime time, const char* extension, std::string* finalPath, std::string* stagedPath)
{
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    SplitTimeValue(time, hour, minute, second, millisecond, repeated);
    const QsfFileProperty& file = m_recording->Demux().Objects().fileProperty;
    const std::string name = ExpandNameTemplate(m_target, hour, minute, second, millisecond, file.channel);
    const std::optional<char> staging = FindStagingDrive(m_target);
    if (!staging)
        return false;
    *finalPath = WithDateFolder(name, file.year, file.month, file.day) + extension;
    *stagedPath = StagingFolder(*staging) + FilePart(name) + extension;
    // A disc's folders come with the burn.
    return CreateFolderTree(StagingFolder(*staging)) == 0 &&
           (m_targetIsDisc || CreateFolderTree(FolderOf(*finalPath)) == 0);
}

ExportResult CPartialSave::ExportClipFile(SlotTime start)
{
    const std::vector<QsfIndexEntry>& index = m_recording->Index();
    // Reported as ended data, so Export goes on with the next file instead of stopping.
    if (index.empty())
        return kDataEnded;
    const int startIndex = m_recording->FindIndexForTime(start);
    const bool mpeg = m_kind == ExportKind::MpegStream;
    std::string finalPath, stagedPath;
    // The name carries the time of the key frame where the clip begins. Asked for 09:30:10 with a
    // key frame at 09:30:08, the file is named after 09:30:08.
    if (!NamesFor(m_recording->StartTime() + index[startIndex].time, mpeg ? ".MPG" : ".QSF", &finalPath,
                  &stagedPath))
        return kNoTarget;
    const std::optional<std::filesystem::path> host =
        platform::Volumes::Instance().ResolvePath(stagedPath, platform::Access::Write);
    ExportFile out;
    if (!host || !out.Create(*host))
        return kNoTarget;
    ExportResult r = mpeg ? WriteMpegStream(*m_recording, m_frames, out, startIndex, m_state, *m_page)
                          : WritePartialClip(*m_recording, out, startIndex, m_state, *m_page);
    // The staged file is scratch: only the copy into place is made durable.
    if (!Has(r, kNoTarget) && !out.Close())
        r |= kNoTarget;
    if (Has(r, kNoTarget)) {
        out.Discard(); // never a half-written file
        return r;
    }
    // A clip cut short by a full disk or by the end of its data is still queued; only kNoTarget
    // discards it.
    m_staged.push_back(stagedPath);
    m_finals.push_back(finalPath);
    return r;
}

// Queues one finished staged file. Only the last queued pair is compared, which catches
// consecutive outputs under one name and keeps their size from being counted twice.
ExportResult CPartialSave::Deliver(const std::string& finalPath, const std::string& stagedPath)
{
    if (!m_finals.empty() && m_finals.back() == finalPath && m_staged.back() == stagedPath)
        return 0; // the same name again: the staged file was written over
    if (m_targetIsDisc) {
        // Disc files add up against the room measured at the start. The one that goes over is not
        // queued.
        m_state.written += FileSizeOf(stagedPath);
        if (m_state.written > m_state.freeLimit)
            return kDiskFull;
    } else if (const ExportResult r = RoomFor(finalPath, stagedPath); r != 0) {
        return r;
    }
    // Moved with the others at the end, all made durable together.
    m_staged.push_back(stagedPath);
    m_finals.push_back(finalPath);
    return 0;
}

ExportResult CPartialSave::RoomFor(const std::string& finalPath, const std::string& stagedPath)
{
    if (CreateFolderTree(FolderOf(finalPath)) != 0)
        return kNoTarget;
    // Copies still to be made for the files waiting for their move count
    // as written already.
    const uint64_t size = FileSizeOf(stagedPath);
    // With 100 MB free and 60 MB waiting, a 50 MB file is refused, since 110 is more than 100. In
    // mode 2 the page may choose to end without a message.
    if (GetFreeSpace(finalPath) < m_waitingBytes + size) {
        if (m_mode == 2 && m_page->FillWhenFull())
            return kAbandoned;
        m_page->Message(kNoSpaceText, platform::MB_OK);
        return kAbandoned;
    }
    // Only a move that has to copy uses up room on the target, so only then is the size held back.
    if (MoveCopies(finalPath, stagedPath))
        m_waitingBytes += size;
    return 0;
}

// A clip without room stops the collecting, but the files accepted before it are still moved.
ExportResult CPartialSave::MoveStaged()
{
    // A still was given its room when it was delivered; a clip file is
    // given it here.
    std::vector<StagedFile> files;
    ExportResult result = 0;
    for (size_t i = 0; i < m_staged.size(); ++i) {
        // Asking again for stills would count their bytes twice.
        if (!IsStills(m_kind))
            if (const ExportResult r = RoomFor(m_finals[i], m_staged[i]); r != 0) {
                result = r;
                break;
            }
        files.push_back({m_finals[i], m_staged[i]});
    }
    const MoveOutcome moved = MoveAllIntoPlace(files);
    // Files are moved from the front of the list, so the first `moved.moved` are the ones now in
    // place.
    for (size_t i = 0; i < moved.moved; ++i)
        m_written.push_back(files[i].finalPath);
    // Files not moved stay in the staging folder; nothing is lost.
    if (result == 0 && moved.result != 0)
        result = moved.result;
    else if (result != 0)
        result = result == kAbandoned ? kAbandoned : kNoTarget;
    // Emptied on failure too, so a second call does nothing and returns 0.
    m_staged.clear();
    m_finals.clear();
    m_waitingBytes = 0;
    return result;
}

ExportResult CPartialSave::BurnStaged()
{
    if (m_staged.empty())
        return 0;
    const bool burnt = m_page->BurnStaged(m_staged, m_finals);
    // A failed burn leaves the staged files in the staging folder.
    if (burnt) {
        // Staged files are removed only after the whole burn has succeeded.
        for (const std::string& staged : m_staged)
            RemoveFile(staged);
        m_written.insert(m_written.end(), m_finals.begin(), m_finals.end());
    }
    m_staged.clear();
    m_finals.clear();
    return burnt ? 0 : kNoTarget;
}

} // namespace qarn::exporting
