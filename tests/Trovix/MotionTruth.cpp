/*
 * Turns a truth CSV and a search's row lines into time spans and counts how far the two agree.
 * ParseTruth and ParseRowSpans supply the input of Compare, which tests the pairs with Matches;
 * callers can first split the objects with WithinArea. No state is kept between calls.
 */
#include "MotionTruth.h"

#include <algorithm>
#include <sstream>

namespace trovixtest {

namespace {
constexpr int64_t kToleranceMs = 1000;
constexpr const char* kTruthHeader = "channel,start_ms,end_ms,left,top,right,bottom";
} // namespace

std::vector<TruthObject> ParseTruth(const std::string& csv)
{
    std::istringstream lines(csv);
    std::string line;
    // The header must match exactly; even a trailing carriage return makes the result empty.
    if (!std::getline(lines, line) || line != kTruthHeader)
        return {};
    std::vector<TruthObject> objects;
    while (std::getline(lines, line)) {
        TruthObject o;
        char c[6] = {};
        std::istringstream fields(line);
        // One malformed or blank line discards the objects already read.
        if (!(fields >> o.channel >> c[0] >> o.time.startMs >> c[1] >> o.time.endMs >> c[2] >> o.left >> c[3] >> o.top
                >> c[4] >> o.right >> c[5] >> o.bottom)
            || std::count(c, c + 6, ',') != 6)
            return {};
        objects.push_back(o);
    }
    return objects;
}

std::vector<TimeSpan> ParseRowSpans(const std::string& rows)
{
    std::istringstream lines(rows);
    std::string line;
    std::vector<TimeSpan> spans;
    while (std::getline(lines, line)) {
        const size_t lastTab = line.rfind('\t');
        // A tab at position 0 has nothing before it, and lastTab - 1 would wrap around.
        const size_t tab
            = lastTab == std::string::npos || lastTab == 0 ? std::string::npos : line.rfind('\t', lastTab - 1);
        if (tab == std::string::npos)
            continue;
        spans.push_back({ std::stoll(line.substr(tab + 1, lastTab - tab - 1)), std::stoll(line.substr(lastTab + 1)) });
    }
    return spans;
}

bool Matches(const TimeSpan& row, const TimeSpan& object)
{
    return row.startMs <= object.endMs + kToleranceMs && object.startMs <= row.endMs + kToleranceMs;
}

bool WithinArea(const TruthObject& object, const TruthObject& area, int width, int height)
{
    // Cross-multiplying avoids rounding: at width 352 a right edge of 176 gives 56,320, equal to
    // 160 * 352, and still fits.
    return object.left * 320 >= area.left * width && object.right * 320 <= area.right * width
        && object.top * 240 >= area.top * height && object.bottom * 240 <= area.bottom * height;
}

Agreement Compare(const std::vector<TimeSpan>& rows, const std::vector<TruthObject>& objects)
{
    Agreement agreement;
    agreement.objects = int(objects.size());
    agreement.rows = int(rows.size());
    // The matching is not one to one: a long row can account for several objects.
    for (const TruthObject& object : objects)
        agreement.objectsFound
            += std::any_of(rows.begin(), rows.end(), [&](const TimeSpan& row) { return Matches(row, object.time); });
    for (const TimeSpan& row : rows)
        agreement.rowsTrue += std::any_of(
            objects.begin(), objects.end(), [&](const TruthObject& object) { return Matches(row, object.time); });
    return agreement;
}

} // namespace trovixtest
