/*
 * Converts day index files between packed bytes and records, one record at a time in file order.
 * Parsing and encoding must keep the same field order and widths, so a change to one needs the
 * same change in the other. Values are not checked here.
 */
#include "Viewer/playback/archive/HourIndex.h"

#include "Viewer/playback/archive/ArchiveBytes.h"

namespace qarn::playback {

std::vector<HourIndexRecord> ParseHourIndex(std::string_view bytes)
{
    std::vector<HourIndexRecord> records;
    records.reserve(bytes.size() / kHourIndexRecordSize);
    ByteReader reader = ReaderOf(bytes);
    // A file of 20 bytes gives two records; the last four bytes are ignored.
    while (reader.Remaining() >= kHourIndexRecordSize) {
        HourIndexRecord record;
        record.flagsA = reader.U8();
        record.unused = reader.U8();
        record.flagsB = reader.U16();
        record.time = reader.I32();
        records.push_back(record);
    }
    return records;
}

std::string EncodeHourIndex(const std::vector<HourIndexRecord>& records)
{
    std::string bytes;
    bytes.reserve(records.size() * kHourIndexRecordSize);
    for (const HourIndexRecord& record : records) {
        // Unsigned, so the shifts also work for negative values. 134502 is 0x020D66 and is stored
        // as 66 0D 02 00.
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
