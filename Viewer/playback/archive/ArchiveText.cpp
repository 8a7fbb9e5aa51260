/*
 * Formats text and reads decimal numbers strictly. Printf measures its output, then writes it;
 * DigitsAt and ParseInteger return an empty optional instead of a partial number and stop at nine
 * digits, which cannot overflow.
 */
#include "Viewer/playback/archive/ArchiveText.h"

#include <cstdarg>
#include <cstdio>

namespace qarn::playback {

std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so that pass gets a copy and the writing pass the
    // original.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // The extra place holds the terminator vsnprintf writes, and is cut off afterwards.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

std::optional<int> DigitsAt(std::string_view text, size_t offset, size_t count)
{
    // The offset is checked first so that the subtraction cannot wrap. From "20240105", offset 4
    // and count 2 give 1.
    if (offset > text.size() || text.size() - offset < count || count == 0 || count > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (size_t i = offset; i < offset + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<long> ParseInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n')) {
        --end;
    }
    // A lone sign or blank text is refused. " -300 " gives -300, but "- 5" fails at the inner
    // space.
    if (i == end || end - i > 9) {
        return std::nullopt;
    }
    long value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace qarn::playback
