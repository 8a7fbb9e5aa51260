#include "Viewer/skin/keys/AutoMata.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char OtherCase(char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a'); }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void CAutoMata::InputKey(char c)
{
    if (c != kBackspace) {
        m_text.push_back(!m_capsLock && IsLetter(c) ? OtherCase(c) : c);
        return;
    }
    // A character of several bytes goes as a whole: its continuation bytes,
    // then the byte that leads it.
    while (!m_text.empty() && IsContinuationByte(m_text.back()))
        m_text.pop_back();
    if (!m_text.empty())
        m_text.pop_back();
}
