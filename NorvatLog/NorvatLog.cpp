/*
 * Offers log4cxx to C callers through opaque handles and printf-style calls. Both message
 * functions collect their arguments and pass them to LogFormatted, which asks EnabledTarget for a
 * logger and level and formats the text only if that logger would accept it. A null handle selects
 * the root logger taken by the configuration code at load time.
 */
#include "NorvatLog/NorvatLog.h"

#include "NorvatLog/Configuration.h"
#include "NorvatLog/MessageText.h"

#include <log4cxx/level.h>
#include <log4cxx/logger.h>

#include <unistd.h>

#include <cstdarg>
#include <cstring>

// Wraps the reference-counted logger pointer so that C code can hold it as a plain pointer until
// NorvatLog_DestroyLogger.
struct NorvatLoggerHandle {
    log4cxx::LoggerPtr logger;
};

namespace {

log4cxx::LevelPtr LevelOf(uint32_t level)
{
    switch (level) {
    case NORVATLOG_TRACE: return log4cxx::Level::getTrace();
    case NORVATLOG_DEBUG: return log4cxx::Level::getDebug();
    case NORVATLOG_INFO: return log4cxx::Level::getInfo();
    case NORVATLOG_WARN: return log4cxx::Level::getWarn();
    case NORVATLOG_ERROR: return log4cxx::Level::getError();
    case NORVATLOG_FATAL: return log4cxx::Level::getFatal();
    // An unknown level gives an empty pointer, which makes the Target false and drops the message.
    default: return {};
    }
}

// The logger and level of a message, or none when it would not be written.
struct Target {
    log4cxx::LoggerPtr logger;
    log4cxx::LevelPtr level;
    explicit operator bool() const { return logger && level; }
};

Target EnabledTarget(NorvatLoggerHandle* handle, uint32_t level, const void* format)
{
    if (!format)
        return {};
    Target target { handle ? handle->logger : norvatlog::RootLogger(), LevelOf(level) };
    // The test for an empty logger or level must come first, since the next operand dereferences
    // the logger.
    if (!target || !target.logger->isEnabledFor(target.level))
        return {};
    return target;
}

// log4cxx keeps these pointers in the event, so they must be the caller's
// own strings (which outlive the call) or literals.
log4cxx::spi::LocationInfo Location(const char* file, const char* function, int32_t line)
{
    if (!file)
        file = "";
    if (!function)
        function = "";
    const char* slash = std::strrchr(file, '/');
    const char* backslash = std::strrchr(file, '\\');
    const char* separator = slash > backslash ? slash : backslash;
    // The short file name points into the same string, just past the last separator:
    // "src/net/a.cpp" gives "a.cpp". Without a separator it is the whole string.
    return log4cxx::spi::LocationInfo(file, separator ? separator + 1 : file, function, line);
}

// Formats and writes one message when its level is enabled; never throws.
template <typename Char>
void LogFormatted(NorvatLoggerHandle* handle, uint32_t level, const log4cxx::spi::LocationInfo& location,
                  const Char* format, va_list args) noexcept
{
    try {
        const Target target = EnabledTarget(handle, level, format);
        // EnabledTarget has already checked the level, so forcedLog is used to avoid testing it
        // again. The thread id is that of the calling thread.
        if (target)
            target.logger->forcedLog(target.level, norvatlog::FormatMessage(gettid(), format, args), location);
    } catch (...) {
    }
}

} // namespace

extern "C" {

NorvatLoggerHandle* NorvatLog_GetLogger(const char* name)
{
    if (!name)
        return nullptr;
    try {
        // The caller owns the returned handle. Asking twice for one name gives two handles that
        // share a logger, and each needs its own destroy call.
        return new NorvatLoggerHandle { log4cxx::Logger::getLogger(name) };
    } catch (...) {
        return nullptr;
    }
}

void NorvatLog_DestroyLogger(NorvatLoggerHandle* handle)
{
    // Releases only this handle's reference to the logger; a null handle is accepted, as delete
    // ignores it.
    delete handle;
}

void NorvatLog_MessageA(NorvatLoggerHandle* handle, uint32_t level, const char* file, const char* function,
                        int32_t line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The location is worked out before the level is checked, while the costlier formatting waits
    // until after.
    LogFormatted(handle, level, Location(file, function, line), format, args);
    va_end(args);
}

void NorvatLog_MessageW(NorvatLoggerHandle* handle, uint32_t level, const char* file, const char* function,
                        int32_t line, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatted(handle, level, Location(file, function, line), format, args);
    va_end(args);
}

} // extern "C"
