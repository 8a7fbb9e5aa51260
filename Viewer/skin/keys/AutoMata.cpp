/*
 * Turns key codes into text, in a Latin mode that appends characters and a Hangul mode that
 * assembles them. InputKey picks the mode; a Hangul letter becomes a jamo byte in m_jamo, and
 * Compose replays that whole buffer through Transition, looking up each Johab code and moving
 * finished syllables to m_committed. What remains is rebuilt into m_composing. Backspace shortens
 * the jamo buffer while a syllable is open and m_committed otherwise.
 */
#include "Viewer/skin/keys/AutoMata.h"

#include "Viewer/skin/keys/HangulKeys.h"
#include "Viewer/skin/keys/JohabKsTable.h"

#include <algorithm>

namespace {

// The states of the composition.
enum State {
    kEmpty = 1,
    kInitial = 2,
    kVowel = 3,        // an initial and a vowel, or a vowel alone
    kDoubleVowel = 4,  // the vowel combined of two
    kFinal = 5,
    kDoubleFinal = 6,
    kNoFit = 7,        // the jamo does not fit the syllable
    kVowelAfterFinal = 8,
};

// A Johab code with fill codes everywhere: initial 1, medial 2, final 1.
constexpr uint16_t kEmptyCode = 0x8441;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void AppendKs(std::string& text, uint16_t ks)
{
    text.push_back(static_cast<char>(ks >> 8));
    text.push_back(static_cast<char>(ks & 0xFF));
}

} // namespace

CAutoMata::CAutoMata(Encoding encoding)
    : m_encoding(encoding)
{
    Reset();
}

void CAutoMata::Reset()
{
    m_state = kNoFit;
    m_jamo.clear();
    m_composing.clear();
    m_committed.clear();
    m_shift = m_shiftLock = m_hangul = m_capsLock = false;
}

void CAutoMata::SetText(std::string text)
{
    m_committed = std::move(text);
}

void CAutoMata::SetHangulMode(bool on)
{
    if (!m_composing.empty()) {
        m_committed += m_composing;
        m_composing.clear();
        m_jamo.clear();
    }
    m_state = on ? kEmpty : kNoFit;
    m_hangul = on;
}

void CAutoMata::InputKey(int key)
{
    const int c = key & 0xFF;
    if (m_hangul)
        InputHangul(c);
    else
        InputLatin(c);
    if (!m_shiftLock)
        m_shift = false;
}

void CAutoMata::InputHangul(int c)
{
    if (c == kBackspace) {
        if (m_composing.empty())
            DeleteLastChar();
        else
            DeleteLastJamo();
        return;
    }
    if (hangul::IsLetter(c)) {
        // Keys arrive as capitals, so a capital whose shifted jamo differs is first made small,
        // and Shift then turns it back: 'R' alone gives G, with Shift GG. For the other letters
        // case makes no difference to JamoOfKey.
        if (hangul::IsShiftedJamoLetter(c))
            c = hangul::ShiftPartner(c);
        if (m_shift)
            c = hangul::ShiftPartner(c);
        c = hangul::JamoOfKey(c);
    } else if (m_shift) {
        c = hangul::ShiftPartner(c);
    }
    if (c & 0x80)
        AddJamo(c);
    else
        CommitWith(static_cast<char>(c));
}

void CAutoMata::InputLatin(int c)
{
    if (c == kBackspace) {
        if (!m_committed.empty())
            DeleteLastChar();
        return;
    }
    if (hangul::IsLetter(c) && !m_capsLock)
        c = hangul::ShiftPartner(c);
    if (m_shift)
        c = hangul::ShiftPartner(c);
    CommitWith(static_cast<char>(c));
}

void CAutoMata::CommitWith(char c)
{
    // The open syllable goes first to keep the typing order, and its jamo are dropped, or the next
    // Compose would produce it a second time.
    m_committed += m_composing;
    m_committed.push_back(c);
    m_composing.clear();
    m_jamo.clear();
}

void CAutoMata::DeleteLastChar()
{
    if (m_committed.empty())
        return;
    if (m_encoding == Encoding::Cp949) {
        const bool wide = static_cast<unsigned char>(m_committed.back()) & 0x80;
        m_committed.resize(m_committed.size() - std::min<size_t>(wide ? 2 : 1, m_committed.size()));
        return;
    }
    // A character of several bytes goes as a whole: its continuation bytes,
    // then the byte that leads it.
    while (!m_committed.empty() && IsContinuationByte(m_committed.back()))
        m_committed.pop_back();
    if (!m_committed.empty())
        m_committed.pop_back();
}

void CAutoMata::AddJamo(int jamo)
{
    m_jamo.push_back(static_cast<char>(jamo));
    Compose();
}

void CAutoMata::DeleteLastJamo()
{
    if (m_jamo.empty())
        return;
    m_jamo.pop_back();
    // Replaying the shorter buffer undoes combinations by itself: O and A show as one vowel, and
    // removing A brings O back.
    Compose();
}

uint16_t CAutoMata::JohabToKs(uint16_t johab)
{
    // Binary search, which depends on the table's ascending Johab order.
    int low = 0;
    int high = kJohabKsRows - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const uint16_t key = kJohabKsTable[middle].johab;
        if (key == johab)
            return kJohabKsTable[middle].ks;
        if (key > johab)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return kNotFound;
}

int CAutoMata::Transition(int state, uint16_t code, uint16_t& saved)
{
    const bool vowel = hangul::IsVowel(m_cur);
    // DD, BB and JJ have no final form, so after a vowel they must begin a new syllable.
    const bool canEnd = !vowel && m_cur != 0x86 && m_cur != 0x8A && m_cur != 0x8F;
    switch (state) {
    case kEmpty:
        return vowel ? kVowel : kInitial;
    case kInitial:
        return vowel ? kVowel : kNoFit;
    case kVowel:
    case kDoubleVowel:
        // Remembers the syllable before this jamo; if the jamo becomes a final and a vowel
        // follows, this is what gets committed.
        saved = code;
        if (canEnd)
            return kFinal;
        if (state == kVowel) {
            if (const int combined = hangul::CombinedVowel(m_prev, m_cur)) {
                m_cur = combined;
                return kDoubleVowel;
            }
        }
        return kNoFit;
    case kFinal:
        if (vowel)
            return kVowelAfterFinal;
        if (const int combined = hangul::CombinedFinal(m_prev, m_cur)) {
            m_cur = combined;
            saved = code;
            return kDoubleFinal;
        }
        return kNoFit;
    case kDoubleFinal:
        return vowel ? kVowelAfterFinal : kNoFit;
    default:
        return kNoFit;
    }
}

void CAutoMata::Compose()
{
    uint16_t code = kEmptyCode;
    uint16_t saved = 0;
    uint16_t ks = 0;
    size_t i = 0;
    m_state = kEmpty;
    const auto emit = [&](size_t count) {
        m_jamo.erase(0, count);
        AppendKs(m_committed, ks);
        i = 0;
        m_state = kEmpty;
        m_prev = 0;
    };
    while (i < m_jamo.size()) {
        if (m_state == kEmpty) {
            code = kEmptyCode;
            m_prev = 0;
        } else {
            // Read from the buffer, not from m_cur, which may hold a converted or combined byte
            // that the pair tables do not list as a first part.
            m_prev = i > 0 ? static_cast<unsigned char>(m_jamo[i - 1]) : 0;
        }
        m_cur = static_cast<unsigned char>(m_jamo[i]);
        m_state = Transition(m_state, code, saved);
        switch (m_state) {
        case kInitial:
            // Each jamo replaces one five-bit field: G, A, N takes the code from 0x8441 to 0x8841,
            // 0x8861 and 0x8865.
            code = static_cast<uint16_t>((code & 0x83FF) | ((m_cur & 0x1F) << 10));
            break;
        case kVowel:
        case kDoubleVowel:
            code = static_cast<uint16_t>((code & 0xFC1F) | ((m_cur - 0xA0) << 5));
            break;
        case kFinal:
            // Buffered consonants are initials and need their final code here; a double final
            // already has one from CombinedFinal.
            m_cur = hangul::FinalOfInitial(m_cur);
            code = static_cast<uint16_t>((code & 0xFFE0) | (m_cur - 0xC0));
            break;
        case kDoubleFinal:
            code = static_cast<uint16_t>((code & 0xFFE0) | (m_cur - 0xC0));
            break;
        default:
            break;
        }
        const uint16_t looked = JohabToKs(m_state == kVowelAfterFinal ? saved : code);
        const bool found = looked != kNotFound;
        if (found)
            ks = looked;
        // A jamo that does not fit, or a syllable that KS X 1001 lacks,
        // commits what came before (a vowel after a final takes the final
        // with it into the next syllable).
        size_t count = 0;
        // G, A, N, A commits G-A (i is 3, count 2) and replays N, A. For DD, O, M, whose syllable
        // KS X 1001 lacks, DD-O is committed and M starts over.
        if (found && m_state == kNoFit)
            count = i;
        else if (found && m_state == kVowelAfterFinal)
            count = i - 1;
        else if (!found && ks != 0)
            count = i;
        // Either the buffer shrinks or i advances, so the loop ends.
        if (count > 0)
            emit(count);
        else
            ++i;
    }
    m_composing.clear();
    if (!m_jamo.empty() && ks != 0)
        AppendKs(m_composing, ks);
}
