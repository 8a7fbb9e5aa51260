#pragma once
// Results of an export: below 0x10000 the number of pictures saved (stills)
// or 0 (success); otherwise a combination of the codes below, possibly with
// a picture count in the low 16 bits. A code c is present when
// (result & c) == c.

#include <cstdint>

namespace qarn::exporting {

using ExportResult = uint32_t;

inline constexpr ExportResult kNoRecording = 0xF0010000;   // no recording covers the span
inline constexpr ExportResult kDiskFull = 0xF0020000;      // the target or the staging drive is full
inline constexpr ExportResult kDataEnded = 0xF0040000;     // the recording ended before the span did
inline constexpr ExportResult kNoPassword = 0xF0080000;    // a protected recording's password was not given
inline constexpr ExportResult kMoveCancelled = 0xF0100000; // the operator cancelled a move to the target
inline constexpr ExportResult kNoTarget = 0xF0200000;      // no free space, or a folder or file cannot be made
inline constexpr ExportResult kAbandoned = 0xF0800000;     // bad arguments, nothing decodable, a failed save, ...
inline constexpr ExportResult kFailed = 0xFFFFFFFF;        // an operation failed unexpectedly

inline constexpr bool Has(ExportResult result, ExportResult code) { return (result & code) == code; }

// The OK and Cancel buttons of a message box (beside the prompter's styles).
inline constexpr unsigned kOkCancel = 0x01;

// The kinds of output.
enum class ExportKind : int { BmpStills = 1, JpegStills = 2, PartialRecording = 3, MpegStream = 4 };

} // namespace qarn::exporting
