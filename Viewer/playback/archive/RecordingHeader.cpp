#include "Viewer/playback/archive/RecordingHeader.h"

#include "Viewer/playback/archive/ArchiveBytes.h"
#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveTime.h"
#include "Viewer/playback/archive/RecordingLayout.h"

#include <optional>

namespace qarn::playback {
namespace {

constexpr size_t kVersionOffset = 16;
constexpr size_t kStartHourOffset = 31;
constexpr size_t kRepeatedFlagOffset = 35;
constexpr uint16_t kNewVersion = 16;   // from here on a second password digest precedes the duration

bool HasRecordingTags(std::string_view head)
{
    ByteReader reader = ReaderOf(head);
    const uint32_t fileHeader = reader.U32();
    reader.Seek(8);
    const uint32_t fileProperty = reader.U32();
    return reader.Ok() && fileHeader == kFileHeaderTag && fileProperty == kFilePropertyTag;
}

// The uint16 at `offset`; 0 when the bytes end before it.
uint16_t U16At(std::string_view bytes, size_t offset)
{
    ByteReader reader = ReaderOf(bytes);
    reader.Seek(offset);
    return reader.U16();
}

// The first `oldLength` bytes of a version 15 file, `oldLength + 4` of a
// later one; empty when the file is too short or carries no recording tags.
std::optional<std::string> ReadHead(const std::string& path, size_t oldLength)
{
    const auto head = ReadFileRange(path, 0, oldLength + 4);
    if (!head) {
        return std::nullopt;
    }
    ByteReader reader = ReaderOf(*head);
    reader.Seek(kVersionOffset);
    const uint8_t version = reader.U8();
    if (!reader.Ok()) {
        return std::nullopt;
    }
    const size_t wanted = version >= kNewVersion ? oldLength + 4 : oldLength;
    if (head->size() < wanted || !HasRecordingTags(*head)) {
        return std::nullopt;
    }
    return head->substr(0, wanted);
}

// The time of the last entry of a sidecar index file; 0 without one.
uint32_t ReadLastIndexTime(const std::string& indexPath)
{
    const auto size = FileSizeOf(indexPath);
    if (!size || *size < 8) {
        return 0;
    }
    const auto entry = ReadFileRange(indexPath, *size - 8, 8);
    if (!entry || entry->size() < 8) {
        return 0;
    }
    ByteReader reader = ReaderOf(*entry);
    reader.Skip(4);
    return reader.U32();
}

bool EndsWithRepeatedMark(const std::string& path)
{
    return path.size() >= 5 && (path[path.size() - 5] == 'd' || path[path.size() - 5] == 'D');
}

// Walks the header objects of a pre-allocated file to the end object and
// tells whether a packet follows it.
bool HasFirstPacket(const std::string& path)
{
    constexpr int kMaxObjects = 255;
    const auto fileHeader = ReadFileRange(path, 0, 8);
    if (!fileHeader) {
        return false;
    }
    ByteReader headerReader = ReaderOf(*fileHeader);
    if (headerReader.U32() != kFileHeaderTag || !headerReader.Skip(4)) {
        return false;
    }
    uint64_t position = 8;
    uint32_t length = 8;   // the file header's own length comes first
    for (int step = 0; step < kMaxObjects; ++step) {
        if (length < 8) {
            return false;
        }
        position += length - 8;
        const auto head = ReadFileRange(path, position, 8);
        if (!head) {
            return false;
        }
        ByteReader object = ReaderOf(*head);
        const uint32_t tag = object.U32();
        length = object.U32();
        if (!object.Ok()) {
            return false;
        }
        position += 8;
        if (tag == kHeaderEndTag) {
            const auto packet = ReadFileRange(path, position, 8);
            if (!packet) {
                return false;
            }
            ByteReader first = ReaderOf(*packet);
            const uint16_t packetLength = first.U16();
            return first.Skip(6) && packetLength != 0;
        }
    }
    return false;
}

} // namespace

bool ReadFileHeaderTimes(const std::string& path, uint32_t* start, uint32_t* end)
{
    const auto head = ReadHead(path, 50);
    if (!head) {
        return false;
    }
    const auto& bytes = *head;
    ByteReader reader = ReaderOf(bytes);
    reader.Seek(kStartHourOffset);
    const int hour = reader.U8();
    const int minute = reader.U8();
    const int second = reader.U8();
    reader.Seek(bytes.size() - 4);
    uint32_t duration = reader.U32();
    if (!reader.Ok() || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    const bool repeated = EndsWithRepeatedMark(path) || U16At(bytes, kRepeatedFlagOffset) != 0;
    SlotTime startTime = 0;
    ComposeTimeMs(hour, minute, second, 0, repeated, startTime);
    if (duration == 0) {
        duration = ReadLastIndexTime(SidecarIndexPath(path));
    }
    // A corrupt duration must not wrap the end round to before the start.
    constexpr uint32_t kLatestEnd = 0xFFFFFFFEu;
    const uint32_t endTime = duration > kLatestEnd - startTime ? kLatestEnd : startTime + duration;
    if (start) {
        *start = startTime;
    }
    if (end) {
        *end = endTime;
    }
    return true;
}

bool IsUsableFile(const std::string& path)
{
    if (HasXmlMark(path)) {
        return true;
    }
    const auto size = FileSizeOf(path);
    if (!size || *size < 2048) {
        return false;
    }
    return *size != kPreallocatedSize || HasFirstPacket(path);
}

bool HasRepeatedHourFlag(const std::string& path)
{
    const auto head = ReadHead(path, 250);
    return head && U16At(*head, kRepeatedFlagOffset) != 0;
}

} // namespace qarn::playback
