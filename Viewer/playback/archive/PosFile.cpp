/*
 * Reads point-of-sale XML files into transactions and derives the times and name parts by which
 * the day scan lists such a file. The XML is parsed with pugixml, its items are walked from the
 * root's second child on, and each item's time is shifted by its offsets and composed into a slot
 * time. Two helpers take the series and the sort number from a file name. Nothing is kept between
 * calls.
 */
#include "Viewer/playback/archive/PosFile.h"

#include "Viewer/playback/archive/ArchiveBytes.h"
#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/ArchiveTime.h"

#include <pugixml.hpp>

namespace qarn::playback {
namespace {

constexpr uint64_t kLargestPosFile = 64ull << 20;
// The default options drop comments and processing instructions. Here they become nodes and
// therefore count when the root's first child is skipped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
constexpr int kMinutesPerDay = 24 * 60;

// Text that parses but has no root element is refused too, so callers can use document_element()
// without a check.
bool LoadDocument(pugi::xml_document& document, std::string_view xml)
{
    return document.load_buffer(xml.data(), xml.size(), kParseOptions) && document.document_element();
}

bool LoadDocumentFile(pugi::xml_document& document, const std::string& path)
{
    const auto bytes = ReadWholeFile(path, kLargestPosFile);
    return bytes && LoadDocument(document, *bytes);
}

// From the root's second child on, the first child named `name`.
pugi::xml_node FirstItemFromSecondChild(const pugi::xml_node& root, std::string_view name)
{
    // The first child is passed over whatever it is, even if it bears the wanted name.
    pugi::xml_node child = root.first_child();
    if (!child) {
        return {};
    }
    for (child = child.next_sibling(); child; child = child.next_sibling()) {
        if (platform::text::EqualsNoCase(child.name(), name)) {
            return child;
        }
    }
    return {};
}

// A missing, empty or non-numeric value counts as 0.
long NumberOf(const pugi::xml_node& node)
{
    return ParseInteger(node.child_value()).value_or(0);
}

} // namespace

// Reads fields at fixed places and does not look at the separators: "2024-03-05T13:45:02.250"
// gives 13:45:02 and 250 milliseconds. The fraction may be absent, but a missing or out-of-range
// field before it gives no time at all.
std::optional<PosTimeText> ParsePosTime(std::string_view text)
{
    PosTimeText time;
    ByteReader reader = ReaderOf(text);
    // The digits of a field at a fixed place; empty when the text ends first.
    auto field = [&reader](size_t offset, size_t count) -> std::optional<int> {
        reader.Seek(offset);
        const std::string_view digits = TextOf(reader.Span(count));
        return reader.Ok() ? DigitsAt(digits, 0, count) : std::nullopt;
    };
    const auto year = field(0, 4);
    const auto month = field(5, 2);
    const auto day = field(8, 2);
    const auto hour = field(11, 2);
    const auto minute = field(14, 2);
    const auto second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1
        || *day > 31 || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    time = {*year, *month, *day, *hour, *minute, *second, 0};
    // At most three digits of the fraction, from character 20 on.
    if (reader.Seek(20)) {
        for (int digits = 0; digits < 3 && reader.Remaining() > 0; ++digits) {
            const uint8_t digit = reader.U8();
            if (digit < '0' || digit > '9') {
                break;
            }
            time.millisecond = time.millisecond * 10 + (digit - '0');
        }
    }
    return time;
}

// Returns nullopt when the XML does not parse or has no item; items without a readable time give
// an empty list instead.
std::optional<std::vector<PosTransaction>> ParsePosTransactions(std::string_view xml)
{
    pugi::xml_document document;
    if (!LoadDocument(document, xml)) {
        return std::nullopt;
    }
    const pugi::xml_node first = FirstItemFromSecondChild(document.document_element(), "TransactionItem");
    if (!first) {
        return std::nullopt;
    }
    std::vector<PosTransaction> transactions;
    // These values live outside the loop, so an item that lacks one of them uses the value of an
    // earlier item.
    std::string rawData;
    std::string timeText;
    long timeZone = 0;
    for (pugi::xml_node item = first; item; item = item.next_sibling()) {
        for (const pugi::xml_node& child : item.children()) {
            const std::string_view name = child.name();
            if (name == "RawData") {
                rawData = child.child_value();
            } else if (name == "Time") {
                timeText = child.child_value();
            } else if (name == "TimeZone") {
                // DaylightSavings completes a transaction from the values read so far, so RawData,
                // Time and TimeZone have to come before it in the item.
                timeZone = NumberOf(child);
            } else if (name == "DaylightSavings") {
                const long daylight = NumberOf(child);
                const auto time = ParsePosTime(timeText);
                if (!time) {
                    continue;
                }
                long minutes = time->hour * 60L + time->minute + timeZone + daylight;
                // C++ remainders keep the sign, hence the second step. 00:30 with an offset of -60
                // is -30 minutes and becomes 1410, 23:30; 23:30 with +60 is 1470 and becomes 30,
                // 00:30. Only the time of day wraps; no date is carried.
                minutes = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
                PosTransaction transaction;
                transaction.rawData = rawData;
                transaction.hour = static_cast<int>(minutes / 60);
                transaction.minute = static_cast<int>(minutes % 60);
                transaction.second = time->second;
                transaction.daylightSaving = daylight != 0;
                ComposeTimeMs(transaction.hour, transaction.minute, transaction.second, time->millisecond,
                              transaction.daylightSaving, transaction.itemTime);
                transactions.push_back(std::move(transaction));
            }
        }
    }
    return transactions;
}

std::optional<std::vector<PosTransaction>> ReadPosTransactions(const std::string& path)
{
    const auto bytes = ReadWholeFile(path, kLargestPosFile);
    if (!bytes) {
        return std::nullopt;
    }
    return ParsePosTransactions(*bytes);
}

// The caller must pass *start as 0: the first transaction then sets it and each later one
// overwrites *end. Transactions at 10:00, 10:05 and 10:09 give 10:00 and 10:09. With a single
// transaction *end stays untouched, and on failure both do.
bool ReadPosTimes(const std::string& path, uint32_t* start, uint32_t* end)
{
    const auto transactions = ReadPosTransactions(path);
    if (!transactions) {
        return false;
    }
    for (const PosTransaction& transaction : *transactions) {
        if (*start == 0) {
            *start = transaction.itemTime;
        } else {
            *end = transaction.itemTime;
        }
    }
    return true;
}

// The first DaylightSavings value found in any item decides. Items without such a value give true,
// while an unreadable file or one without items gives false.
bool IsDaylightPosFile(const std::string& path)
{
    pugi::xml_document document;
    if (!LoadDocumentFile(document, path)) {
        return false;
    }
    const pugi::xml_node first = FirstItemFromSecondChild(document.document_element(), "TI");
    if (!first) {
        return false;
    }
    for (pugi::xml_node item = first; item; item = item.next_sibling()) {
        for (const pugi::xml_node& child : item.children()) {
            if (std::string_view(child.name()) == "DaylightSavings") {
                return NumberOf(child) != 0;
            }
        }
    }
    return true;
}

// "POS_120000_A.xml" gives "A". A name whose last dot comes before its last underscore has no
// series.
std::optional<std::string> PosSeriesOf(std::string_view name)
{
    const size_t underscore = name.rfind('_');
    const size_t dot = name.rfind('.');
    if (underscore == std::string_view::npos || dot == std::string_view::npos || dot < underscore) {
        return std::nullopt;
    }
    return std::string(name.substr(underscore + 1, dot - underscore - 1));
}

// Takes the digits between the first and last underscore, or after the only one:
// "POS_120000_A.xml" gives 120000 and "POS_12.xml" gives 12. Names without such digits give 0 and
// sort first.
long PosSortNumberOf(std::string_view name)
{
    const size_t first = name.find('_');
    if (first == std::string_view::npos) {
        return 0;
    }
    const size_t last = name.rfind('_');
    std::string_view digits = last > first ? name.substr(first + 1, last - first - 1) : name.substr(first + 1);
    size_t length = 0;
    // Nine digits at most keep the number within a 32-bit long.
    while (length < digits.size() && length < 9 && digits[length] >= '0' && digits[length] <= '9') {
        ++length;
    }
    return length == 0 ? 0 : ParseInteger(digits.substr(0, length)).value_or(0);
}

} // namespace qarn::playback
