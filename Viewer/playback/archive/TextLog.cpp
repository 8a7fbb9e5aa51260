/*
 * Reads a whole log into memory, checks its signature and then hands out the text piece by piece.
 * Open builds the path and OpenForRead loads the file and places position behind the header.
 * ReadLine moves position on and, when descrambling, keyPosition with it, so scrambled lines come
 * out right only when read in sequence. SetScramble has to be called before the first scrambled
 * line is read.
 */
#include "Viewer/playback/archive/TextLog.h"

#include "Viewer/playback/archive/ArchiveBytes.h"
#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/archive/ArchiveText.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace qarn::playback {
namespace {

// The last six characters of the signature are not compared, so logs that differ only there are
// accepted.
constexpr size_t kComparedSignature = kLogSignatureLength - 6;   // "QarnTech, Qarn Log File"
constexpr size_t kLongestPath = 259;
constexpr uint64_t kLargestLog = 64ull << 20;
constexpr char kEndOfSignature = 0x1A;

} // namespace

CTextLog::CTextLog()
{
    Reset();
}

CTextLog::~CTextLog()
{
    Close();
}

// Also turns descrambling off and restores the default key, whereas Close leaves the file name,
// last error, scramble setting and key as they are.
void CTextLog::Reset()
{
    Close();
    fileName.clear();
    lastError.clear();
    scramble = 0;
    key = LogFileKey();
    keyPosition = 0;
}

void CTextLog::Close()
{
    isOpen = false;
    contents.clear();
    position = 0;
}

int CTextLog::Open(const char* folder, const char* name, int)
{
    std::string path = folder ? std::string(folder).substr(0, kLongestPath) : std::string();
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    if (name) {
        path += name;
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        path += Printf("%04d%02d%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    // An overlong path is emptied rather than cut, so OpenForRead reports an error instead of
    // opening a different file.
    fileName = path.size() > kLongestPath ? std::string() : path;
    return OpenForRead();
}

int CTextLog::OpenForRead()
{
    // An open log has to be closed before the next one can be loaded.
    if (isOpen) {
        lastError = "Already opened files for write.";
        return 0;
    }
    auto bytes = fileName.empty() ? std::nullopt : ReadWholeFile(fileName, kLargestLog);
    if (!bytes) {
        lastError = "Error in Open File for Read.";
        return 0;
    }
    contents = std::move(*bytes);
    isOpen = true;
    position = 0;

    ByteReader reader = ReaderOf(contents);
    const std::string_view head = TextOf(reader.Span(std::min(contents.size(), static_cast<size_t>(kLogLineLimit))));
    const size_t mark = head.find(kEndOfSignature);
    uint8_t extraLength = 0;
    if (mark != std::string_view::npos && reader.Seek(mark + 1)) {
        extraLength = reader.U8();
    }
    if (head.size() < kComparedSignature || head.compare(0, kComparedSignature, kLogSignature, kComparedSignature) != 0
        || mark == std::string_view::npos || !reader.Ok()) {
        lastError = "Not Qarn log file.";
        return 0;
    }
    // Skips the end mark, the length byte, the extra bytes it announces and three more: a mark at
    // 30 with length 5 gives 30 + 1 + 5 + 3 = 39. The minimum keeps position inside a file that
    // ends early.
    position = std::min(contents.size(), mark + 1 + extraLength + 3);
    keyPosition = 0;
    return 1;
}

void CTextLog::SetScramble(int on, const char* newKey)
{
    scramble = on;
    // A null or empty key changes only the switch; the current key and its position stay.
    if (newKey && *newKey) {
        key = newKey;
        keyPosition = 0;
    }
}

int CTextLog::ReadLine(char* buffer, int size, int lineMode)
{
    if (!isOpen) {
        lastError = "File Pointer is NULL in Read File.";
        return 0;
    }
    if (buffer && size > 0) {
        std::memset(buffer, 0, static_cast<size_t>(size));
    }
    // One byte past the limit, so that a CR LF across it is still seen.
    ByteReader reader = ReaderOf(contents);
    reader.Seek(std::min(position, contents.size()));
    std::string chunk(TextOf(reader.Span(std::min(reader.Remaining(), static_cast<size_t>(kLogLineLimit) + 1))));
    if (chunk.empty()) {
        lastError = "End of File.";
        return 0;
    }
    // Block reads return the bytes as stored and do not advance keyPosition.
    const bool descramble = lineMode && scramble && !key.empty();
    if (descramble) {
        for (size_t i = 0; i < chunk.size(); ++i) {
            // The key repeats: with 4 key bytes and keyPosition 3, the first byte uses key[3] and
            // the second key[0].
            chunk[i] = static_cast<char>(chunk[i] ^ key[(static_cast<size_t>(keyPosition) + i) % key.size()]);
        }
    }
    size_t length = std::min(chunk.size(), static_cast<size_t>(kLogLineLimit));
    size_t consumed = length;
    if (lineMode) {
        // The search must follow the descrambling, since the line end is scrambled too. Without a
        // CR LF in range, a piece of kLogLineLimit bytes is returned and the next call continues
        // behind it.
        const size_t end = chunk.find("\r\n");
        if (end != std::string::npos && end < static_cast<size_t>(kLogLineLimit)) {
            length = end;
            consumed = end + 2;
        }
    }
    if (buffer && size > 0) {
        // Leaves the last byte zero as terminator. A line too long for the buffer is cut, yet
        // position still passes all of it.
        std::memcpy(buffer, chunk.data(), std::min(length, static_cast<size_t>(size) - 1));
    }
    position += consumed;
    if (descramble) {
        // Advances by the bytes consumed, line end included, not by the chunk: the rest was
        // descrambled only in the copy and is read again. With 4 key bytes, position 3 and "abc"
        // plus CR LF, (3 + 5) % 4 gives 0.
        keyPosition = static_cast<int>((static_cast<size_t>(keyPosition) + consumed) % key.size());
    }
    return 1;
}

} // namespace qarn::playback
