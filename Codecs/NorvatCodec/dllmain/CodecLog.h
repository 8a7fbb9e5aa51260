#pragma once

// The library's one route to NorvatLog: every message passes the root logger,
// a level, the source name, the function name and the line of the call.

#include "NorvatLog/NorvatLog.h"

#define CODEC_LOG_A(level, source, function, ...) \
    NorvatLog_MessageA(nullptr, (level), (source), (function), __LINE__, __VA_ARGS__)
#define CODEC_LOG_W(level, source, function, ...) \
    NorvatLog_MessageW(nullptr, (level), (source), (function), __LINE__, __VA_ARGS__)
