/*
 * Collects characters in a fixed buffer through AddChar, which drops what no longer fits, and
 * sends them with plain write calls.
 */
#include "Viewer/common/SignalSafeText.h"

#include <cerrno>
#include <unistd.h>

void SignalSafeText::AddChar(char c)
{
    if (m_size < kCapacity)
        m_text[m_size++] = c;
}

SignalSafeText& SignalSafeText::Add(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        AddChar(*text);
    return *this;
}

SignalSafeText& SignalSafeText::AddDecimal(uint64_t value, int minDigits)
{
    // Twenty digits hold the largest 64-bit value. They come out lowest first and are added
    // backwards; 7 with two digits becomes "07".
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = count; pad < minDigits; ++pad)
        AddChar('0');
    while (count > 0)
        AddChar(digits[--count]);
    return *this;
}

SignalSafeText& SignalSafeText::AddHex(uint64_t value)
{
    Add("0x");
    for (int shift = 60; shift >= 0; shift -= 4)
        AddChar("0123456789ABCDEF"[(value >> shift) & 15]);
    return *this;
}

void SignalSafeText::WriteTo(int fd) const
{
    size_t done = 0;
    while (done < m_size) {
        const ssize_t put = ::write(fd, m_text + done, m_size - done);
        // An interrupted call wrote nothing and is repeated. Other errors, or no progress, end the
        // loop so that it cannot spin.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += static_cast<size_t>(put);
    }
}
