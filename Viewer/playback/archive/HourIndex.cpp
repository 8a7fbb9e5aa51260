#include "Viewer/playback/archive/HourIndex.h"

#include "Viewer/playback/archive/ArchiveBytes.h"

namespace qarn::playback {

std::vector<HourIndexRecord> ParseHourIndex(std::string_view bytes)
{
    std::vector<HourIndexRecord> records;
    records.reserve(bytes.size() / kHourIndexRecordSize);
    for (size_t offset = 0; bytes.size() - offset >= kHourIndexRecordSize; offset += kHourIndexRecordSize) {
        HourIndexRecord record;
        record.flagsA = *ByteAt(bytes, offset);
        record.unused = *ByteAt(bytes, offset + 1);
        record.flagsB = *U16At(bytes, offset + 2);
        record.time = static_cast<int32_t>(*U32At(bytes, offset + 4));
        records.push_back(record);
    }
    return records;
}

std::string EncodeHourIndex(const std::vector<HourIndexRecord>& records)
{
    std::string bytes;
    bytes.reserve(records.size() * kHourIndexRecordSize);
    for (const HourIndexRecord& record : records) {
        const auto time = static_cast<uint32_t>(record.time);
        const char fields[kHourIndexRecordSize] = {
            static_cast<char>(record.flagsA), static_cast<char>(record.unused),
            static_cast<char>(record.flagsB & 0xFF), static_cast<char>(record.flagsB >> 8),
            static_cast<char>(time & 0xFF), static_cast<char>((time >> 8) & 0xFF),
            static_cast<char>((time >> 16) & 0xFF), static_cast<char>(time >> 24)};
        bytes.append(fields, kHourIndexRecordSize);
    }
    return bytes;
}

} // namespace qarn::playback
