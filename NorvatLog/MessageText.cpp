/*
 * Builds a log message in a fixed stack buffer, thread prefix first and the caller's text after
 * it. Both overloads consume the va_list, so callers cannot use it again without a copy.
 */
#include "NorvatLog/MessageText.h"

#include <cstdio>
#include <cwchar>

namespace norvatlog {

std::string FormatMessage(long threadId, const char* format, va_list args)
{
    char text[kMessageChars] = {};
    const int prefix = std::snprintf(text, sizeof text, "[%ld] ", threadId);
    // The prefix length is where the text begins: "[42] " takes 5 characters, leaving 1019 for the
    // text and its terminator.
    if (prefix > 0 && static_cast<size_t>(prefix) < sizeof text)
        std::vsnprintf(text + prefix, sizeof text - static_cast<size_t>(prefix), format, args);
    return text;
}

std::wstring FormatMessage(long threadId, const wchar_t* format, va_list args)
{
    wchar_t text[kMessageChars] = {};
    const int prefix = std::swprintf(text, kMessageChars, L"[%ld] ", threadId);
    if (prefix > 0 && static_cast<size_t>(prefix) < kMessageChars)
        std::vswprintf(text + prefix, kMessageChars - static_cast<size_t>(prefix), format, args);
    // vswprintf reports a cut text as a failure and need not terminate it.
    text[kMessageChars - 1] = L'\0';
    return text;
}

} // namespace norvatlog
