/*
 * Finds the earliest recording of an archive by file and folder names alone, without opening a
 * recording. SortedNames lists the day folders and then the files of one day, and the first day
 * that yields a usable name gives the start line. Folders that cannot be read count as empty, so
 * the search goes on with the next day.
 */
#include "tools/qsfgen/FirstMoment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

namespace qsfgen {
namespace {

bool AllDigits(std::string_view text)
{
    // The empty text is ruled out first because all_of is true for it. The lambda takes unsigned
    // char because isdigit is undefined for negative values.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The names in a folder that pass the test, sorted; none for a folder that
// cannot be read.
template <typename Test>
std::vector<std::string> SortedNames(const std::filesystem::path& folder, Test test)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (test(name, *it))
            names.push_back(name);
    }
    // The names start with digits of fixed width, biggest unit first, so alphabetical order is
    // also time order.
    std::sort(names.begin(), names.end());
    return names;
}

// "HHMMSSCC.qsf" or "HHMMSSCCd.qsf".
bool IsRecordingName(const std::string& name)
{
    const std::string lower = Lower(name);
    if (!lower.ends_with(".qsf"))
        return false;
    std::string_view stem(lower);
    stem.remove_suffix(4);
    // The repeated-hour mark is taken off before the digits are checked; a nine-character stem
    // with any other ending is refused.
    if (stem.size() == 9 && stem.back() == 'd')
        stem.remove_suffix(1);
    return stem.size() == 8 && AllDigits(stem);
}

} // namespace

std::optional<std::string> FirstMomentStartLine(const std::filesystem::path& drive)
{
    const std::filesystem::path archive = drive / "QarnTech" / "Qarn";
    const auto days = SortedNames(archive, [](const std::string& name, const std::filesystem::directory_entry& entry) {
        return name.size() == 8 && AllDigits(name) && entry.is_directory();
    });
    for (const std::string& day : days) {
        const auto files = SortedNames(archive / day,
            [](const std::string& name, const std::filesystem::directory_entry& entry) {
                return IsRecordingName(name) && entry.is_regular_file();
            });
        if (files.empty())
            continue;
        // For the same time and channel the plain name comes before the marked one, since "."
        // sorts before "d".
        const std::string& first = files.front();
        // IsRecordingName has made sure of two digits here, so stoi cannot throw. "00" becomes
        // channel 1.
        const int channel = std::stoi(first.substr(6, 2)) + 1;
        if (channel > 32)
            continue;
        char line[32];
        std::snprintf(line, sizeof line, "%s-%s-%s %s:%s:%s %02d", day.substr(0, 4).c_str(), day.substr(4, 2).c_str(),
            day.substr(6, 2).c_str(), first.substr(0, 2).c_str(), first.substr(2, 2).c_str(),
            first.substr(4, 2).c_str(), channel);
        return std::string(line);
    }
    return std::nullopt;
}

} // namespace qsfgen
