#pragma once
// A generated motion day's truth file and a search's rows held against it:
// a row matches an object when their times overlap within a second.

#include <cstdint>
#include <string>
#include <vector>

namespace trovixtest {

struct TimeSpan {
    int64_t startMs = 0;
    int64_t endMs = 0;
};

struct TruthObject {
    int channel = 0;
    TimeSpan time;
    int left = 0; // picture pixels, right and bottom excluded
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The truth CSV's objects; empty when the text is not one.
std::vector<TruthObject> ParseTruth(const std::string& csv);

// The start and end (ms of day) of each of motionsearch's row lines.
std::vector<TimeSpan> ParseRowSpans(const std::string& rows);

bool Matches(const TimeSpan& row, const TimeSpan& object);

// Whether the object's rectangle lies within `area`, given in the video
// window's 320 x 240 units, for a picture of `width` x `height`.
bool WithinArea(const TruthObject& object, const TruthObject& area, int width, int height);

struct Agreement {
    int objects = 0;
    int objectsFound = 0; // objects some row matches
    int rows = 0;
    int rowsTrue = 0; // rows that match some object
    double Recall() const { return objects == 0 ? 1.0 : double(objectsFound) / objects; }
    double Precision() const { return rows == 0 ? 1.0 : double(rowsTrue) / rows; }
};

Agreement Compare(const std::vector<TimeSpan>& rows, const std::vector<TruthObject>& objects);

} // namespace trovixtest
