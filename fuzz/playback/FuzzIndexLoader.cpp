// The file source over a fuzzed recording and sidecar: opening, index
// loading or rebuilding, duration repair, then start, forward and backward
// reading. Input: uint16 sidecar length n, n sidecar bytes, the recording.

#include "Viewer/playback/QsfFileSource.h"
#include "Viewer/playback/StreamCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes the input out as a recording with an optional sidecar beside it, then drives a
// CQSFFileSource3 over them with stream commands. Owner and Sink take the source's callbacks and
// drop what they receive. After the commands the timers are ticked by hand, at most eight times a
// round, which bounds each run. The file names stay the same from one input to the next, in one
// folder per process.
struct Owner : IQsfSourceOwner {
    void PostOwnerMessage(uint32_t) override {}
    void SendOwnerMessage(uint32_t) override {}
    qsf::Guid CurrentVideoGuid() const override { return qsf::kMpeg4Guid; }
    void SetLiveEnd() override {}
};

struct Sink : IQsfSourceSink {
    int OnRecord(std::vector<uint8_t>&&, int, int) override { return 1; }
};

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        // Memory-backed when the system has it: every input is written out.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        // mkdtemp replaces the X's in place, so the pattern must be a writable string.
        std::string pattern = (base / "qsf-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    // Registered after folder is built, so at exit the handler runs before folder is destroyed and
    // can still use it.
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }) == 0;
    (void)removedAtExit;
    return folder;
}

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Send(CQSFFileSource3& source, uint32_t type, const uint8_t* args, uint32_t extra)
{
    StreamCommandBuilder builder;
    const uint8_t* bytes = nullptr;
    int length = 0;
    builder.Build(type, args, bytes, length);
    if (length > 0)
        source.Command(bytes, static_cast<size_t>(length), extra);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The length is little-endian and cut to what is there: in a 10-byte input, 5 leaves 3 bytes
    // of recording, while 255 becomes 8 and leaves it empty.
    const size_t sidecarSize = std::min<size_t>(data[0] | data[1] << 8, size - 2);
    const std::string recording = (Folder() / "09000000.qsf").string();
    const std::string sidecar = (Folder() / "09000000.inx").string();
    // Without this, an input with no sidecar would be read with the previous input's.
    std::filesystem::remove(sidecar);
    if (sidecarSize)
        Write(sidecar, data + 2, sidecarSize);
    Write(recording, data + 2 + sidecarSize, size - 2 - sidecarSize);

    // Timers, owner and sink are declared before the source, so they outlive it.
    ManualTimerHost timers;
    Owner owner;
    Sink sink;
    CQSFFileSource3 source(timers, nullptr);
    source.Attach(&owner);
    if (!source.Open(recording) || !source.Start(&sink, 0))
        return 0;
    Send(source, streamcmd::kStart, nullptr, 500);
    const uint8_t go = 1;
    Send(source, streamcmd::kPause, &go, 0);
    for (int i = 0; i < 8 && !source.IsEnded(); ++i)
        timers.Tick();
    const uint8_t back[5] = {0xE8, 0x03, 0, 0, 0};
    Send(source, streamcmd::kPlay, back, 0);
    // Each new play or step command is followed by this same kPause command before the timers tick
    // again.
    Send(source, streamcmd::kPause, &go, 0);
    for (int i = 0; i < 8 && !source.IsEnded(); ++i)
        timers.Tick();
    const uint8_t step[5] = {0, 0, 0, 0, 1};
    Send(source, streamcmd::kStep, step, 0);
    Send(source, streamcmd::kPause, &go, 0);
    timers.Tick();
    return 0;
}
