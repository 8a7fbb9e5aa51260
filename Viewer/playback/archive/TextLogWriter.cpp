/*
 * Builds a day log in memory in one pass and returns nothing at all when one line does not fit.
 */
#include "Viewer/playback/archive/TextLogWriter.h"

#include "Viewer/playback/archive/TextLog.h"

namespace qarn::playback {

std::optional<std::string> BuildTextLog(const std::vector<std::string>& lines, const std::string& key)
{
    std::string bytes(kLogSignature, kLogSignatureLength);
    bytes += std::string("\0\r\n", 3);
    size_t keyPosition = 0;
    for (const std::string& line : lines) {
        if (line.size() + 2 > static_cast<size_t>(kLogLineLimit) || line.find_first_of("\r\n") != std::string::npos) {
            return std::nullopt;
        }
        for (const char c : line + "\r\n") {
            // The key index runs on from line to line and covers CR LF too; signature and extra
            // header stay plain.
            bytes += key.empty() ? c : static_cast<char>(c ^ key[keyPosition++ % key.size()]);
        }
    }
    return bytes;
}

} // namespace qarn::playback
