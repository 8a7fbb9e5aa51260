// The record parser over a fuzzed packet, after a valid header block whose
// version and protection come from the input's first bytes, so that every
// de-scrambling path sees hostile payloads.

#include "Viewer/playback/QsfRecordParser.h"
#include "Viewer/playback/QsfWriter.h"
#include "fuzz/support/HeaderRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    QsfRecordingLayout layout;
    layout.version = static_cast<uint8_t>(15 + data[0] % 4);
    layout.protection = data[1];
    layout.keyValue = 0x1234;
    layout.cellMask = {0xFF, 0x0F};
    if (data[2] & 1)
        layout.videoText2.assign(1, ' ');
    const std::vector<uint8_t> header = QsfWriter(layout).Build();

    QsfRecordParser parser;
    parser.Init(1);
    std::vector<uint8_t> block(header);
    FeedHeaderRecords(block, [&](uint8_t* record, size_t size, uint32_t& kind) {
        parser.ParseRecord(record, size, kind);
    });
    uint32_t kind = 0;
    if (parser.IsPasswordPending())
        parser.SetPasswordDigest(0x55AA);
    std::vector<uint8_t> record(data + 3, data + size);
    parser.ParseRecord(record.data(), record.size(), kind);
    return 0;
}
