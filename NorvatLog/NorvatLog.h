#pragma once

// NorvatLog: leveled logging for the suite's libraries over log4cxx.
//
// The library configures itself when it is loaded, from the XML file at the
// host executable's path followed by ".log.config" (watched for changes when
// its first 1023 bytes contain "__CONFIGURE_AND_WATCH__"). Every message is
// prefixed with the calling thread's id as "[<tid>] " and carries the caller's
// file, function and line. No function throws.

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NORVATLOG_API __attribute__((visibility("default")))

// Levels of the message functions; any other value logs nothing.
enum {
    NORVATLOG_TRACE = 0,
    NORVATLOG_DEBUG = 1,
    NORVATLOG_INFO = 2,
    NORVATLOG_WARN = 3,
    NORVATLOG_ERROR = 4,
    NORVATLOG_FATAL = 5
};

typedef struct NorvatLoggerHandle NorvatLoggerHandle;

// A handle to the named logger, owned by the caller; NULL for a NULL name.
NORVATLOG_API NorvatLoggerHandle* NorvatLog_GetLogger(const char* name);

// Releases a handle of NorvatLog_GetLogger; NULL is ignored.
NORVATLOG_API void NorvatLog_DestroyLogger(NorvatLoggerHandle* handle);

// Logs printf-style text, cut to fit 1024 characters with its prefix, through
// `handle` (NULL: the root logger). The format is expanded only when the
// level is enabled; a NULL format logs nothing.
NORVATLOG_API void NorvatLog_MessageA(NorvatLoggerHandle* handle, uint32_t level, const char* file,
                                      const char* function, int32_t line, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// As NorvatLog_MessageA with a wide format (file and function stay narrow).
NORVATLOG_API void NorvatLog_MessageW(NorvatLoggerHandle* handle, uint32_t level, const char* file,
                                      const char* function, int32_t line, const wchar_t* format, ...);

#ifdef __cplusplus
}
#endif
