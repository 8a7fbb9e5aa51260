#pragma once

#include <cstddef>
#include <cstdint>

// A fixed-size text line that a signal handler can build: no allocation, no
// locale, no stdio. Text past the capacity is cut.
class SignalSafeText {
public:
    static constexpr size_t kCapacity = 512;

    SignalSafeText& Add(const char* text);
    SignalSafeText& AddDecimal(uint64_t value, int minDigits = 1);
    SignalSafeText& AddHex(uint64_t value); // "0x" and 16 digits

    const char* Data() const { return m_text; }
    size_t Size() const { return m_size; }

    // Writes the line to fd with write(2), retrying short writes.
    void WriteTo(int fd) const;

private:
    void AddChar(char c);

    char m_text[kCapacity];
    size_t m_size = 0;
};
