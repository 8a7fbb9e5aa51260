// The recording file list over a fuzzed recording: the header walk that
// lists a file, the length from its packets, and the position search by
// index block and by key-packet scan.

#include "Trovix/engine/RecordingFileList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Answers every question the list can put to a user at once, so a run never waits: prompts for a
// password or a path return nullopt, and yes/no questions return false.
class QuietHost final : public qarn::trovix::ISearchHost {
public:
    void SetTimer(qarn::trovix::SearchTimer) override {}
    void ShowMessage(qarn::trovix::SearchMessage, const std::string&) override {}
    std::optional<std::string> AskFilePassword() override { return std::nullopt; }
    int AskDaylight() override { return 1; }
    std::optional<qarn::trovix::SaveImageChoice> AskSaveImagePath(const std::string&) override { return std::nullopt; }
    bool AskYesNo(const std::string&) override { return false; }
    bool HasDefaultPrinter() override { return false; }
    void ShowScanProgress(int) override {}
    void CloseScanProgress() override {}
    bool HasResultList() const override { return false; }
    void AddResultRow(const qarn::trovix::ResultRow&) override {}
    void DeleteAllResultRows() override {}
    void SetTimeText(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/fuzz-filelist-XXXXXX";
    // mkstemp writes the unique name into `path` itself, so the array must stay writable, and fuzz
    // processes running side by side get different files.
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    // A short write counts as a failure: the list is not run on a truncated input, but the file is
    // still removed below.
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (written) {
        QuietHost host;
        QsfFixedKeyStream run(std::nullopt);
        CRecordParser parser(QsfDialect::Search, run);
        qarn::trovix::CRecordingFileList list(host, parser);
        list.AddFile(path);
        if (!list.Entries().empty()) {
            const auto& e = list.Entries().front();
            int index = 0;
            uint32_t offset = 0;
            // Adding half the span to the start avoids the sum of both times, which could
            // overflow.
            list.FindPositionForTime(e.start + (e.end - e.start) / 2, 0, false, index, offset);
            if (list.OpenFile(0)) {
                list.FindPositionForTime(e.end, 0, true, index, offset);
                std::vector<uint8_t> record;
                while (list.ReadPacket(record) == 1) {
                }
            }
        }
    }
    // The list and the parser are destroyed with the block above, before the file's name is
    // removed.
    unlink(path);
    return 0;
}
