#pragma once
// The text behind the on-screen keyboard. In the Latin mode a letter
// arrives as printed on its key (a capital) and is stored small unless Caps
// Lock or Shift is on (both: small again); Shift gives the other character
// of any key. In the Hangul mode letter keys are jamo of the two-set layout,
// composed into syllables while they are typed; the text is then bytes of
// code page 949 (ASCII and two-byte KS X 1001 characters), so that the
// dialog masks and digests exactly those bytes and turns them into UTF-8
// only to show them.
//
// Composition runs again over the syllable's jamo after every key: a jamo
// that does not fit commits what came before it (the longest part that
// KS X 1001 has) and starts the next syllable.

#include <cstdint>
#include <string>

class CAutoMata {
public:
    // How Backspace finds the last character of the committed text: as
    // UTF-8 (the viewer's texts) or as code page 949 (a byte with bit 7 set
    // ends a two-byte character).
    enum class Encoding { Utf8, Cp949 };

    static constexpr char kBackspace = '\b';
    static constexpr uint16_t kNotFound = 0xFFFF;

    explicit CAutoMata(Encoding encoding = Encoding::Utf8);
    virtual ~CAutoMata() = default;

    void Reset();
    // The starting text; nothing is being composed.
    void SetText(std::string text);
    // The committed text followed by the syllable being composed.
    std::string GetText() const { return m_committed + m_composing; }
    const std::string& Committed() const { return m_committed; }
    const std::string& Composing() const { return m_composing; }

    // Switching either way commits the syllable being composed.
    void SetHangulMode(bool on);
    void SetCapsLock(bool on) { m_capsLock = on; }
    // Shift acts on the next key only, unless Shift lock holds it.
    void SetShift(bool on) { m_shift = m_shiftLock || on; }
    void SetShiftLock(bool on) { m_shiftLock = m_shift = on; }
    bool HangulMode() const { return m_hangul; }
    bool Shift() const { return m_shift; }

    // One key: its low byte is the character (8 for Backspace).
    void InputKey(int key);

    // The KS X 1001 code of a Johab code, kNotFound when it has none.
    static uint16_t JohabToKs(uint16_t johab);

private:
    void InputHangul(int c);
    void InputLatin(int c);
    void CommitWith(char c);
    void AddJamo(int jamo);
    void DeleteLastJamo();
    void DeleteLastChar();
    void Compose();
    // One step of the automaton over m_cur; the new state.
    int Transition(int state, uint16_t code, uint16_t& saved);

    Encoding m_encoding;
    std::string m_composing;
    std::string m_committed;
    std::string m_jamo;
    bool m_shift = false;
    bool m_shiftLock = false;
    bool m_hangul = false;
    bool m_capsLock = false;
    int m_state = 7;
    int m_cur = 0;
    int m_prev = 0;
};
