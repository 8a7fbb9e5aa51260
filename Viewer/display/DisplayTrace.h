#pragma once

// Debug trace lines of the video display. They go to the program's debug
// trace; a test may catch them instead.
void DisplayTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

using DisplayTraceSink = void (*)(const char* line);
// Null sends the lines to the debug trace again.
void SetDisplayTraceSink(DisplayTraceSink sink);
