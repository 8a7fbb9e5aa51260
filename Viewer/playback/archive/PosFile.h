#pragma once
// Point-of-sale files: the XML files with the transactions that the recorder
// stores beside its recordings. Read through pugixml (no DTD, no entities);
// times are read at fixed positions, never through the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::playback {

struct PosTransaction {
    std::string rawData;       // the text shown for the transaction
    uint32_t itemTime = 0;     // SlotTime of the local time, repeated form when daylight saving
    int hour = 0;              // local time: the stated time plus TimeZone + DaylightSavings minutes
    int minute = 0;
    int second = 0;
    bool daylightSaving = false;
};

// The date, clock time and milliseconds of a "Time" text
// ("2010-03-05T10:20:30.123": date at 0-9, clock at 11-18, fraction from 20).
struct PosTimeText {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
std::optional<PosTimeText> ParsePosTime(std::string_view text);

// The transactions of a file in file order; empty optional when the file
// cannot be read or parsed, has no root element or no "TransactionItem"
// from the root's second child on. A transaction whose time cannot be read
// is left out.
std::optional<std::vector<PosTransaction>> ReadPosTransactions(const std::string& path);
std::optional<std::vector<PosTransaction>> ParsePosTransactions(std::string_view xml);

// Start (first transaction) and end (last) of a file; false when it yields
// no document.
bool ReadPosTimes(const std::string& path, uint32_t* start, uint32_t* end);

// Whether the file belongs to the repeated hour: its first "DaylightSavings"
// below the "TI" elements is non-zero, or it has none.
bool IsDaylightPosFile(const std::string& path);

// The series of a file name: the text between its last "_" and its last ".".
std::optional<std::string> PosSeriesOf(std::string_view name);

// The sort number of a file name: the number between its first and its last
// "_" (with a single "_", the number at the start of the text after it).
long PosSortNumberOf(std::string_view name);

} // namespace qarn::playback
