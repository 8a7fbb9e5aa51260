/*
 * Checks what text CAutoMata holds after a run of keys. Each table row goes through Typed, which
 * sets the start text and caps lock on a fresh automaton and then feeds the keys one by one, so no
 * row depends on another. A last test switches caps lock between keys on one automaton.
 */
#include "Viewer/skin/keys/AutoMata.h"

#include <gtest/gtest.h>

#include <string>
#include <cctype>
#include <ostream>
#include <string>

namespace {

std::string Typed(const std::string& start, bool capsLock, const std::string& keys)
{
    CAutoMata automata;
    automata.SetText(start);
    automata.SetCapsLock(capsLock);
    for (char c : keys)
        automata.InputKey(c);
    return automata.GetText();
}

struct TypingCase {
    const char* start;
    bool capsLock;
    const char* keys;
    const char* expected;
};

// Test names carry the case, not its bytes.
void PrintTo(const TypingCase& c, std::ostream* out)
{
    *out << std::string(c.start).size() << " bytes then ";
    for (const char* k = c.keys; *k; ++k)
        *out << (*k == '\b' ? std::string("BS") : std::isalnum(static_cast<unsigned char>(*k)) ? std::string(1, *k) : std::string("_"));
    *out << (c.capsLock ? " caps" : "");
}

class AutoMataTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(AutoMataTyping, GivesTheText)
{
    const TypingCase& c = GetParam();
    EXPECT_EQ(Typed(c.start, c.capsLock, c.keys), c.expected);
}

// Letters come in as capitals and leave small unless caps lock is on. One backspace takes a whole
// UTF-8 character, so the euro sign's three bytes go at once and the second backspace meets an
// empty text.
INSTANTIATE_TEST_SUITE_P(Latin, AutoMataTyping, ::testing::Values(
    TypingCase{"", false, "QWE", "qwe"},
    TypingCase{"", true, "QWE", "QWE"},
    TypingCase{"", false, "`1=\\[;',./ ", "`1=\\[;',./ "},
    TypingCase{"Ab", false, "Z", "Abz"},
    TypingCase{"abc", false, "\b", "ab"},
    TypingCase{"", false, "\b", ""},
    TypingCase{"a\xC3\xA9", false, "\b", "a"},
    TypingCase{"a\xF0\x9F\x94\x91", false, "\b", "a"},
    TypingCase{"\xE2\x82\xAC", false, "\b\b", ""},
    TypingCase{"\x80\x80", false, "\b", ""}));

TEST(AutoMata, CapsLockAppliesFromTheNextKeyOn)
{
    CAutoMata automata;
    automata.InputKey('A');
    automata.SetCapsLock(true);
    automata.InputKey('B');
    automata.SetCapsLock(false);
    automata.InputKey('C');
    EXPECT_EQ(automata.GetText(), "aBc");
}

}  // namespace
