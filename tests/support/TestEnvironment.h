#pragma once

#include <filesystem>
#include <string>

namespace qarn::test {

// Gives the running test process a folder of its own below the build tree's
// test root and points QARN_HOME, QARN_DRIVES (C: only) and XDG_RUNTIME_DIR
// into it, so no test ever reads or writes the user's settings, drives or
// sockets; also fixes TZ=UTC, LC_ALL=C.UTF-8, QT_QPA_PLATFORM=offscreen and
// QARN_BIN_DIR for the process and every program it starts.
void IsolateProcess(const char* programName);

// The isolated folder of this process (empty before IsolateProcess).
const std::filesystem::path& ProcessFolder();

// A fresh, empty folder below the process folder, named after `hint`.
std::filesystem::path MakeTempFolder(const std::string& hint);

// Where the build put programs, libraries and data files (QARN_BIN_DIR).
std::filesystem::path BinFolder();

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Writes a whole file, creating its folder; false when it cannot.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace qarn::test
