#pragma once

#include <filesystem>

// The crash log: when the program dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS), a plain-text record of the fault is
// appended to the log, then the signal is raised again so that the process
// still dies as it would have.
//
// Record: " \nQARNViewer Crash Output:MM/DD/YYYY hh:mm:ss \n", then
// "\t Fault Reason: ... \n", "\t Register String: ... \n", "\t Stack Trace: \n"
// and one "\t <frame> \n" per stack frame. The time is local time at the
// moment of the crash, daylight-saving changes since install included.
//
// The handler runs on the failing thread's alternate signal stack, so a
// stack overflow still leaves its record on the installing thread and on
// every thread started through qarn::platform::StartThread.

inline constexpr char kCrashLogPath[] = "C:\\QarnTech\\Log\\Crash.log";
inline constexpr char kCrashHandlerFailedText[] = "HX Crash Handler Failed";
inline constexpr char kCrashHandlerFailedCaption[] = "QarnViewer";

// Installs the handler with the log at kCrashLogPath, resolved now through
// the drive table. 1, or 0 when the handler could not be installed (the
// caller shows kCrashHandlerFailedText and runs on without a crash log).
int InstallCrashHandler();

// The same with a host path for the log. Its folder is not created: while it
// is missing a crash writes nothing.
int InstallCrashHandlerAt(const std::filesystem::path& hostLog);
