// The export writers on a fuzzed recording: the header walk, the index
// (block or scan), the partial recording and the ".MPG" stream of the whole
// file into a scratch file.

#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/SpanWriters.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Copies the input to a scratch file, opens it as a recording and runs both export writers from
// the same start time. The FrameCollector given to the recording is also the one the stream writer
// takes its frames from, so the two must share it. QuietOwner ignores progress and answers each
// message with 1, so no export waits for a user.
class QuietOwner : public qarn::exporting::IExportOwner {
public:
    void SetProgress(int) override {}
    int Message(const std::string&, unsigned) override { return 1; }
};

// The process id keeps fuzzers running side by side off each other's files.
std::filesystem::path Scratch(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("qarn-fuzz-export-") + std::to_string(getpid()) + name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qarn::exporting;
    const std::filesystem::path input = Scratch(".qsf");
    const std::filesystem::path output = Scratch(".out");
    if (FILE* f = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording recording(&frames, &audio);
    if (recording.Open(input.string(), false) == 0) {
        recording.LoadIndex();
        QuietOwner owner;
        for (int mpeg = 0; mpeg < 2; ++mpeg) {
            ExportFile out;
            // Both passes create the same output path; a failure leaves only the loop, so the
            // clean-up below still runs.
            if (!out.Create(output))
                break;
            SpanState state;
            state.endTime = kNoSlotTime - 1;
            state.freeLimit = uint64_t(1) << 32;
            const int start = recording.FindIndexForTime(recording.StartTime() + 40);
            if (mpeg)
                WriteMpegStream(recording, frames, out, start, state, owner);
            else
                WritePartialClip(recording, out, start, state, owner);
        }
    }
    recording.Close();
    // With an error code, a failed removal does not throw out of the fuzz target.
    std::error_code ec;
    std::filesystem::remove(input, ec);
    std::filesystem::remove(output, ec);
    return 0;
}
