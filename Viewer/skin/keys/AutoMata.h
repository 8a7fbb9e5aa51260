#pragma once
// The text buffer behind the on-screen keyboard. The text is UTF-8; in the
// Latin mode a letter arrives as printed on its key (a capital) and is stored
// small unless Caps Lock is on, and Backspace removes the last character.

#include <string>

class CAutoMata {
public:
    static constexpr char kBackspace = '\b';

    virtual ~CAutoMata() = default;

    void SetText(std::string text) { m_text = std::move(text); }
    void SetCapsLock(bool on) { m_capsLock = on; }
    void InputKey(char c);
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    bool m_capsLock = false;
};
