#pragma once
// CPartialSave exports a span of one camera's recordings: still pictures
// (BMP, JPEG), a partial recording (".QSF") or the bare video stream
// (".MPG"). It walks the channel's files in order, checks each protected
// file's password, writes each output into the staging folder "X:\VTemp"
// and moves it into a day folder under the target when whole (or hands the
// staged files to the page's burner for a disc target).
//
// It runs on the thread of the page that calls it (the page's export
// thread); questions go through the owner's prompter.

#include "Platform/Prompter.h"
#include "Viewer/export/ExportResult.h"
#include "Viewer/export/PasswordGate.h"
#include "Viewer/export/SpanWriters.h"
#include "Viewer/playback/SlotTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qarn::exporting {

// One recording of the channel: its path and span. An end below the start
// marks a file the recorder is still writing.
struct RecordingFile {
    std::string path;
    SlotTime start = 0;
    SlotTime end = 0;
};

// The page that runs an export.
class IExportPage : public IExportOwner {
public:
    virtual platform::Prompter& Prompter() = 0;
    int Message(const std::string& text, unsigned style) override { return Prompter().MessageBox(text, "Viewer", style); }
    // Free space the page reports for its disc, in kilobytes (-1: unknown).
    virtual int64_t DiscFreeKilobytes() { return 0; }
    // The still page's "fill" box: a full target ends the move silently.
    virtual bool FillWhenFull() { return false; }
    // Burns the staged files to their targets on the disc; false on failure.
    virtual bool BurnStaged(const std::vector<std::string>& staged, const std::vector<std::string>& targets)
    {
        (void)staged;
        (void)targets;
        return false;
    }
    // The still exporter's pictures: the range, then one step per picture.
    virtual void StillsStarted(int total) { (void)total; }
    virtual void StillSaved() {}
    virtual void StillsEnded() {}
    // The current local time of day, to the minute (the end of a file still
    // being written).
    virtual SlotTime Now();
};

// Saves the still pictures of one recording; the decode and picture parts.
class IStillExporter {
public:
    virtual ~IStillExporter() = default;
    // Pictures from `start` on, at most `wanted`; result low 16 bits the
    // number saved. Staged files are appended to the lists.
    virtual ExportResult ExportStillFrames(class CPartialSave& save, int wanted) = 0;
};

class CPartialSave {
public:
    CPartialSave();
    ~CPartialSave();
    CPartialSave(const CPartialSave&) = delete;
    CPartialSave& operator=(const CPartialSave&) = delete;

    // 1, or kAbandoned without a page.
    ExportResult Attach(IExportPage* page, int mode);
    void SetStillExporter(IStillExporter* stills) { m_stills = stills; }

    ExportResult ExportStills(const std::vector<RecordingFile>& files, const std::string& target, SlotTime start,
                              int count, ExportKind kind, uint32_t flags);
    ExportResult ExportClip(const std::vector<RecordingFile>& files, const std::string& target, SlotTime start,
                            SlotTime end, ExportKind kind, uint32_t flags);
    void Close();

    // The final paths of the files written by the last export, in order.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }

    // For the still exporter.
    ExportRecording& Recording() { return *m_recording; }
    FrameCollector& Frames() { return m_frames; }
    SpanState& State() { return m_state; }
    IExportPage& Page() { return *m_page; }
    const std::string& Target() const { return m_target; }
    ExportKind Kind() const { return m_kind; }
    bool TargetIsDisc() const { return m_targetIsDisc; }
    // Collects one finished staged file for its move (or, for a disc, its
    // burn) at the end: the final path and the staged path. 0, or why it
    // cannot go there (no room, no folder).
    ExportResult Deliver(const std::string& finalPath, const std::string& stagedPath);
    // The staged and final names of an output of this export at `time` of
    // the open recording; false when no staging drive exists.
    bool NamesFor(SlotTime time, const char* extension, std::string* finalPath, std::string* stagedPath);

    uint64_t GetFreeSpace(const std::string& path);

private:
    ExportResult Export(SlotTime start);
    ExportResult ExportClipFile(SlotTime start);
    ExportResult MoveStaged();
    ExportResult BurnStaged();
    ExportResult RoomFor(const std::string& finalPath, const std::string& stagedPath);

    IExportPage* m_page = nullptr;
    IStillExporter* m_stills = nullptr;
    int m_mode = 0;
    FrameCollector m_frames;
    AudioDropper m_audio;
    std::unique_ptr<ExportRecording> m_recording;
    AcceptedPasswords m_passwords;
    std::vector<RecordingFile> m_files;
    std::string m_target;
    ExportKind m_kind = ExportKind::PartialRecording;
    SpanState m_state;
    int m_frameCount = -1;
    bool m_targetIsDisc = false;
    std::vector<std::string> m_staged;
    std::vector<std::string> m_finals;
    std::vector<std::string> m_written;
    uint64_t m_waitingBytes = 0; // staged files still to be moved
};

} // namespace qarn::exporting
