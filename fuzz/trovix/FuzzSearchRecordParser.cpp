// The search and post-processing programs' record parser over a fuzzed
// packet, after a valid header block whose version, protection, dialect and
// mask come from the input's first bytes; the fixed-key stream mode has a
// key, so its block and tail paths see hostile payloads too.

#include "Viewer/playback/QsfWriter.h"
#include "fuzz/support/HeaderRecords.h"
#include "Viewer/playback/RecordParser.h"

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
    layout.width = static_cast<uint16_t>(16 * (data[0] >> 4));
    layout.height = 48;
    layout.cellMask.assign(data[2] >> 4, 0x5A);
    if (data[2] & 1)
        layout.videoText2.assign(1, ' ');
    const std::vector<uint8_t> header = QsfWriter(layout).Build();

    QsfFixedKeyStream run(QsfStreamKey{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    CRecordParser parser((data[2] & 2) ? QsfDialect::Enhance : QsfDialect::Search, run);
    parser.Reset(1);
    std::vector<uint8_t> block(header);
    FeedHeaderRecords(block, [&](uint8_t* record, size_t size, uint32_t& kind) {
        parser.ParseRecordingRecord(record, size, kind);
    });
    uint32_t kind = 0;
    if (parser.IsPasswordNeeded())
        parser.SetPassword(0x55AA);
    // The packet twice: the first-block rule applies only to the first.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> record(data + 3, data + size);
        parser.ParseStreamPacket(record.data(), record.size(), kind);
    }
    return 0;
}
