// The post-processing program's recording reader over a damaged recording:
// a valid one (version, index placement, fragments and texts from the first
// input bytes) whose bytes the rest of the input overwrites, three bytes a
// change (a 16-bit offset from the header's end backwards or the file's
// start, and the new value). The reader opens it, seeks by time and walks
// its frames.

#include "Clarifex/core/RecordingFileManager.h"
#include "Platform/Volumes.h"
#include "Viewer/playback/QsfFixedKeyStream.h"
#include "Viewer/playback/QsfWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::vector<uint8_t> BaseRecording(const uint8_t* data)
{
    QsfRecordingLayout layout;
    layout.version = static_cast<uint8_t>(15 + data[0] % 4);
    layout.index = (data[0] & 0x10) ? QsfIndexPlacement::None : QsfIndexPlacement::Block;
    if (data[0] & 0x20)
        layout.videoText2.assign(1, static_cast<char>(data[1]));
    QsfWriter writer(layout);
    const int fragments = 1 + (data[1] & 3);
    for (int i = 0; i < 12; ++i) {
        QsfPacketFields frame;
        frame.time = static_cast<uint32_t>((data[1] & 4) ? i / 2 * 40 : i * 40); // pairs of equal times
        frame.keyFrame = i % 4 == 0;
        frame.payload.assign(60, static_cast<uint8_t>(i));
        writer.AddFrame(frame, fragments);
    }
    return writer.Build();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::vector<uint8_t> file = BaseRecording(data);
    for (size_t at = 2; at + 3 <= size; at += 3) {
        const size_t offset = (static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8) % file.size();
        file[offset] = data[at + 2];
    }
    const std::string path = "C:\\fuzz\\090000.qsf";
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(path, qarn::platform::Access::Write);
    if (!host)
        return 0;
    std::filesystem::create_directories(host->parent_path());
    std::ofstream(*host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    QsfFixedKeyStream fixedKey(std::nullopt);
    qarn::clarifex::CRecordingFileManager manager({fixedKey, nullptr, nullptr});
    if (!manager.AddFile(path))
        return 0;
    manager.SelectFile(0);
    const uint32_t start = manager.GetFileStartTime(0);
    manager.SeekToTime(start + 100);
    qarn::clarifex::FrameAt frame;
    if (manager.FindFrameAtTime(start + 130, frame))
        for (int i = 0; i < 64 && manager.NextFrame(frame.offset, frame); ++i) {
        }
    uint8_t buffer[256];
    manager.Read(buffer, sizeof buffer);
    return 0;
}
