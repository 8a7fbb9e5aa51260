#pragma once
// Small archives for the archive tests: drive folders with letters and
// types, recording headers, day index files, day logs and point-of-sale
// files written straight from their formats.

#include "Viewer/playback/archive/HourIndex.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qarn::playback::test {

// Drive letters mapped to fresh folders, with their types (3 fixed, 5
// CD-ROM); the platform's drive table is reloaded to hold exactly them, and
// the current folder is set.
class TestDrives {
public:
    explicit TestDrives(const std::map<char, int>& lettersAndTypes, const std::string& currentFolder = "C:\\");
    ~TestDrives();
    std::filesystem::path Host(char letter) const;
    // The host path of a Windows path on one of the drives ("C:\a\b").
    std::filesystem::path HostOf(const std::string& windowsPath) const;
    // Makes a CD-ROM drive a burner that writes `image` (a pseudo-drive)
    // and reloads the drive table.
    void BurnInto(char letter, const std::filesystem::path& image);

private:
    void Publish() const;

    std::map<char, std::filesystem::path> m_folders;
    std::map<char, std::string> m_entries; // "folder,type[,burner]"
};

struct RecordingHeader {
    int version = 16;
    int hour = 9;
    int minute = 0;
    int second = 0;
    uint32_t duration = 60'000;
    uint16_t repeatedFlag = 0;
    uint16_t firstPacketLength = 2048;   // 0: the recorder has not written yet
    uint64_t fileSize = 0;               // 0: header and first packet only
};

// The header block, a first packet and padding up to fileSize.
std::string RecordingBytes(const RecordingHeader& header);

// Writes a file, creating its folders.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
void WriteRecording(const std::filesystem::path& path, const RecordingHeader& header);
void WriteHourIndex(const std::filesystem::path& path, const std::vector<HourIndexRecord>& records);
void WriteDayLog(const std::filesystem::path& path, const std::vector<std::string>& lines, const std::string& key);

// A point-of-sale file: a "Name" child, then one "TransactionItem" per
// (time text, time zone, daylight minutes).
struct PosItem {
    std::string time;
    int timeZone = 0;
    int daylight = 0;
    std::string rawData = "SALE";
};
std::string PosXml(const std::vector<PosItem>& items, const std::string& itemName = "TransactionItem");

} // namespace qarn::playback::test
