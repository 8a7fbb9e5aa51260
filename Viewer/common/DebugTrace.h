#pragma once

#include "Platform/Clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The debug trace: one stamped line per call, sent as a datagram to the
// monitor (tools/tracemon) on the per-user socket kTraceSocketName in the
// runtime folder. Without a monitor a trace costs only its formatting; a
// monitor that stops reading loses lines but never holds up the sender.
//
// Datagram: byte 0 the level (low byte, 1 for level 0), then the line
// "YYYY/MM/DD hh:mm:ss:mmmm - <message>" in the ANSI code page, at most
// kTraceLineLimit bytes, then a zero byte.

inline constexpr char kTraceSocketName[] = "ForDebug.sock";
inline constexpr size_t kTraceLineLimit = 254;

void DebugTrace(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The datagram for one message (UTF-8) stamped with `now`.
std::string MakeTraceBlock(uint32_t level, std::string_view message, const qarn::platform::LocalTime& now);

// Where the monitor listens; empty when there is no runtime folder.
std::optional<std::filesystem::path> TraceSocketPath();
