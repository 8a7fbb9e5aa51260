/*
 * Builds the drives and files that the archive tests read. TestDrives gives each letter a
 * temporary folder, keeps one table entry per letter and publishes the joined table through an
 * environment variable that the platform then reloads. Recordings are assembled byte by byte in a
 * string, and the file writers all end in WriteBytes, which throws on failure so that a test stops
 * at its setup.
 */
#include "ArchiveTestFiles.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/playback/archive/TextLogWriter.h"

#include <cstdlib>
#include <stdexcept>

namespace qarn::playback::test {
namespace {

void PutU8(std::string& bytes, uint32_t value)
{
    bytes += static_cast<char>(value & 0xFF);
}

// Low byte first: 0x1234 is stored as 34 12. The upper bits need no masking here because PutU8
// drops them.
void PutU16(std::string& bytes, uint32_t value)
{
    PutU8(bytes, value);
    PutU8(bytes, value >> 8);
}

void PutU32(std::string& bytes, uint32_t value)
{
    PutU16(bytes, value);
    PutU16(bytes, value >> 16);
}

} // namespace

// The order matters: the table is published and the host folder created before the platform is
// asked to enter the current folder. That folder's letter must be among the given drives, or the
// map lookup in HostOf throws.
TestDrives::TestDrives(const std::map<char, int>& lettersAndTypes, const std::string& currentFolder)
{
    for (const auto& [letter, type] : lettersAndTypes) {
        const auto folder = qarn::test::MakeTempFolder(std::string("drive-") + letter);
        m_folders[letter] = folder;
        m_entries[letter] = folder.string() + "," + std::to_string(type);
    }
    Publish();
    const std::string drive = currentFolder.substr(0, 2);
    std::filesystem::create_directories(HostOf(currentFolder));
    if (!platform::Volumes::Instance().SetCurrentFolder(currentFolder)) {
        throw std::runtime_error("cannot make the current folder " + currentFolder);
    }
}

TestDrives::~TestDrives()
{
    for (const auto& entry : m_folders) {
        // With an error code the removal reports failure instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(entry.second, error);
    }
}

// Joins the entries in letter order, so drives C and E give "C=folder,3;E=folder,5". The variable
// must be set before Reload for the new table to be picked up.
void TestDrives::Publish() const
{
    std::string table;
    for (const auto& [letter, entry] : m_entries) {
        if (!table.empty()) {
            table += ';';
        }
        table += std::string(1, letter) + "=" + entry;
    }
    setenv("QARN_DRIVES", table.c_str(), 1);
    platform::Volumes::Instance().Reload();
}

void TestDrives::BurnInto(char letter, const std::filesystem::path& image)
{
    // Only the entry changes; the folder and its files stay. An unknown letter throws in Host
    // before any entry is added.
    m_entries[letter] = Host(letter).string() + ",5,stdio:" + image.string();
    Publish();
}

std::filesystem::path TestDrives::Host(char letter) const
{
    return m_folders.at(letter);
}

// Drops the letter and colon, then appends each part between backslashes. For "C:\a\b" the empty
// part before the first backslash is skipped and "a" and "b" follow; "C:\" yields the drive folder
// itself.
std::filesystem::path TestDrives::HostOf(const std::string& windowsPath) const
{
    std::filesystem::path path = Host(windowsPath.at(0));
    std::string rest = windowsPath.substr(2);
    size_t start = 0;
    while (start < rest.size()) {
        const size_t slash = rest.find('\\', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            path /= part;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return path;
}

std::string RecordingBytes(const RecordingHeader& header)
{
    std::string property;
    PutU32(property, 0xFFF10000u);
    PutU32(property, 0);   // length, set below
    PutU8(property, static_cast<uint32_t>(header.version));
    property.append(8, '\0');
    PutU16(property, 0);
    PutU16(property, 2024);
    PutU8(property, 1);
    PutU8(property, 5);
    PutU8(property, static_cast<uint32_t>(header.hour));
    PutU8(property, static_cast<uint32_t>(header.minute));
    PutU8(property, static_cast<uint32_t>(header.second));
    PutU8(property, 5);
    PutU16(property, header.repeatedFlag);
    PutU8(property, 0);      // protection
    PutU32(property, 0);     // key value
    PutU32(property, 0);     // password digest
    // These four extra bytes move the duration from offset 38 to 42.
    if (header.version >= 16) {
        PutU32(property, 0);
    }
    PutU32(property, header.duration);
    property.append(5, '\0');
    PutU8(property, 0);      // text 1
    PutU8(property, 0);      // text 2
    // The length counts the whole block, its tag and length field included: 53 bytes from version
    // 16 on, 49 before. It fits in the two low bytes patched here, and the upper two stay zero.
    const uint32_t length = static_cast<uint32_t>(property.size());
    property[4] = static_cast<char>(length & 0xFF);
    property[5] = static_cast<char>(length >> 8);

    std::string bytes;
    PutU32(bytes, 0xFFFF0000u);
    // The outer length adds its own tag and length field, so 53 becomes 61.
    PutU32(bytes, length + 8);
    bytes += property;
    PutU32(bytes, 0xFFF60000u);
    PutU32(bytes, 8);
    PutU16(bytes, header.firstPacketLength);
    PutU8(bytes, 0x80);
    PutU32(bytes, 0);
    // By default 2048 zero bytes follow the 76 header bytes of version 16, 2124 in all. An
    // explicit size below the header's cuts the header short.
    const uint64_t size = header.fileSize ? header.fileSize : bytes.size() + 2048;
    bytes.resize(size, '\0');
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    if (!qarn::test::WriteFile(path, bytes)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteRecording(const std::filesystem::path& path, const RecordingHeader& header)
{
    WriteBytes(path, RecordingBytes(header));
}

void WriteHourIndex(const std::filesystem::path& path, const std::vector<HourIndexRecord>& records)
{
    WriteBytes(path, EncodeHourIndex(records));
}

void WriteDayLog(const std::filesystem::path& path, const std::vector<std::string>& lines, const std::string& key)
{
    const auto bytes = BuildTextLog(lines, key);
    // No bytes come back when the log cannot be built, so nothing is written.
    if (!bytes) {
        throw std::runtime_error("log line too long");
    }
    WriteBytes(path, *bytes);
}

// Texts go in unescaped, so a caller who wants well-formed XML must pass "&" and "<" as entities.
// With no items only the Name child remains.
std::string PosXml(const std::vector<PosItem>& items, const std::string& itemName)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<POS>\n  <Name>Till 1</Name>\n";
    for (const PosItem& item : items) {
        xml += "  <" + itemName + "><RawData>" + item.rawData + "</RawData><Time>" + item.time
            + "</Time><TimeZone>" + std::to_string(item.timeZone) + "</TimeZone><DaylightSavings>"
            + std::to_string(item.daylight) + "</DaylightSavings></" + itemName + ">\n";
    }
    return xml + "</POS>\n";
}

} // namespace qarn::playback::test
