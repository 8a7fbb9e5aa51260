/*
 * Measures a span of a recording and writes it out as a recording with its own index, without any
 * page on screen. Each function opens the source through a fresh ExportRecording, so no state
 * passes between calls. WritePartialCopy finishes the recording first and then calls
 * WriteScannedIndex on the result.
 */
#include "Viewer/export/OwnFormatCopy.h"

#include "Platform/Volumes.h"
#include "Viewer/export/ExportPaths.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/SpanWriters.h"
#include "Viewer/playback/QsfIndex.h"

#include <limits>

namespace qarn::exporting {

namespace {

// Stands in where WritePartialClip needs an owner. It drops progress and answers each message with
// 1, the OK button's value, so no dialog can hold up the copy.
class SilentOwner : public IExportOwner {
public:
    void SetProgress(int) override {}
    int Message(const std::string&, unsigned) override { return 1; }
};

bool Open(ExportRecording& recording, const std::string& path)
{
    return recording.Open(path, false) == 0;
}

} // namespace

int64_t GetByteSpan(const std::string& path, SlotTime from, SlotTime to)
{
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording recording(&frames, &audio);
    if (!Open(recording, path))
        return 0;
    recording.LoadIndex();
    const std::vector<QsfIndexEntry>& index = recording.Index();
    if (index.empty())
        return 0;
    // The difference is signed: entries at offsets 1000 and 5000 give 4000, and swapped times give
    // -4000.
    return int64_t(index[recording.FindIndexForTime(to)].offset) - int64_t(index[recording.FindIndexForTime(from)].offset);
}

ExportResult WriteScannedIndex(const std::string& path, ExportFile& out)
{
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording recording(&frames, &audio);
    if (!Open(recording, path))
        return kFailed;
    recording.ScanIndex();
    std::vector<uint8_t> bytes;
    for (const QsfIndexEntry& e : recording.Index())
        for (uint32_t v : {e.offset, e.time})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out.Write(bytes.data(), bytes.size()) ? 0 : kFailed;
}

ExportResult WritePartialCopy(const std::string& path, const std::string& stagedPath, SlotTime from, SlotTime to)
{
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording recording(&frames, &audio);
    if (!Open(recording, path))
        return kFailed;
    recording.LoadIndex();
    if (recording.Index().empty())
        return kFailed;
    const size_t cut = stagedPath.find_last_of('\\');
    if (cut != std::string::npos && CreateFolderTree(stagedPath.substr(0, cut)) != 0)
        return kFailed;
    const auto host = platform::Volumes::Instance().ResolvePath(stagedPath, platform::Access::Write);
    const std::string indexPath = QsfSidecarPath(stagedPath);
    const auto indexHost = platform::Volumes::Instance().ResolvePath(indexPath, platform::Access::Write);
    ExportFile out;
    if (!host || !indexHost || !out.Create(*host))
        return kFailed;
    SpanState state;
    state.startTime = from;
    state.endTime = to;
    state.freeLimit = std::numeric_limits<uint64_t>::max(); // the page has measured the space
    SilentOwner owner;
    const ExportResult r = WritePartialClip(recording, out, recording.FindIndexForTime(from), state, owner);
    // Only kNoTarget counts as failure here. The file must be closed before the index is made,
    // because WriteScannedIndex opens it again by its path.
    if (Has(r, kNoTarget) || !out.Sync() || !out.Close()) {
        out.Discard();
        return kFailed;
    }
    ExportFile index;
    // The index is scanned from the new file, since the source's offsets do not fit the cut. If it
    // fails, both files go, so a recording is never left without its index.
    if (!index.Create(*indexHost) || WriteScannedIndex(stagedPath, index) != 0 || !index.Sync() || !index.Close()) {
        index.Discard();
        out.Discard();
        return kFailed;
    }
    return 0;
}

} // namespace qarn::exporting
