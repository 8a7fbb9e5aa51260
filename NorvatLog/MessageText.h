#pragma once

#include <cstdarg>
#include <string>

namespace norvatlog {

// Room for one message, prefix and terminating zero included.
inline constexpr size_t kMessageChars = 1024;

// "[<threadId>] " followed by the formatted text, cut so that the whole
// message with its terminator fits in kMessageChars characters.
std::string FormatMessage(long threadId, const char* format, va_list args);
std::wstring FormatMessage(long threadId, const wchar_t* format, va_list args);

} // namespace norvatlog
