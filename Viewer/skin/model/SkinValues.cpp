/*
 * Turns skin text into integers, colours and short strings, and brings sizes and rectangles into
 * range. The two integer parsers share ReadInt, which works in 64 bits and moves a cursor, so that
 * a list continues where the last number ended. Nothing here keeps state between calls, and bad
 * text gives a zero, a short count or no value.
 */
#include "Viewer/skin/model/SkinValues.h"

#include "Platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();

int Saturate(int64_t value)
{
    return static_cast<int>(std::clamp(value, kIntMin, kIntMax));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One decimal integer at `pos`, as "%d" reads it; moves `pos` past it.
std::optional<int> ReadInt(std::string_view text, size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const size_t first = pos;
    int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // The cap is one above the largest int, so that "-2147483648" still reaches the smallest
        // int exactly while "2147483648" saturates to 2147483647. Capping at every digit also
        // keeps value * 10 far from the 64-bit limit, however long the number is.
        value = std::min<int64_t>(value * 10 + (text[pos] - '0'), kIntMax + 1);
        ++pos;
    }
    if (pos == first)
        return std::nullopt;
    return Saturate(negative ? -value : value);
}

uint32_t ReadHex(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    uint32_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = qarn::platform::text::HexDigitValue(text[pos]);
        if (digit < 0)
            break;
        // Beyond eight digits the oldest ones are shifted out, leaving the low 32 bits.
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

int NormaliseEdge(int low, int high, int factor)
{
    // With low 10, high -50 and factor 2 the edge becomes 10 + 100 = 110; a high of 99 becomes
    // 100.
    if (high < 0)
        return Saturate(int64_t { low } - int64_t { high } * factor);
    if (high > 0)
        return Saturate(int64_t { high } + 1);
    return 0;
}

} // namespace

int ParseSkinInt(std::string_view text)
{
    size_t pos = 0;
    return ReadInt(text, pos).value_or(0);
}

SkinColor ParseSkinColor(std::string_view text)
{
    if (!text.empty() && text.front() == '#') {
        const uint32_t rgb = ReadHex(text.substr(1)) & 0xFFFFFFu;
        // Swaps the outer bytes: "#FF8000" gives 0x0080FF, red in the lowest byte.
        return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    }
    return ReadHex(text);
}

int ScanSkinInts(std::string_view text, int* const* out, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // The comma must follow the digits directly: "1 ,2" yields only the 1, whereas "1, 2"
            // yields both.
            if (pos >= text.size() || text[pos] != ',')
                return i;
            ++pos;
        }
        const auto value = ReadInt(text, pos);
        if (!value)
            return i;
        *out[i] = *value;
    }
    return count;
}

int ClampSkinSize(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

int ClampSkinInterval(int value)
{
    return value == 0 ? 0 : std::clamp(value, 1, std::numeric_limits<int>::max());
}

void NormaliseSkinRect(SkinRect& rect, int widthFactor)
{
    const auto clamp = [](int v) { return std::clamp(v, -kSkinLimit, kSkinLimit); };
    rect.left = clamp(rect.left);
    rect.top = clamp(rect.top);
    // Uses the left edge already clamped, so the order of these statements matters.
    rect.right = clamp(NormaliseEdge(rect.left, rect.right, widthFactor));
    rect.bottom = clamp(NormaliseEdge(rect.top, rect.bottom, 1));
}

std::string FixedSkinText(std::string_view text, size_t width)
{
    if (width == 0)
        return {};
    if (text.size() < width)
        return std::string(text);
    // A text of exactly `width` bytes is shortened too, so text[end] exists. With width 3, the
    // bytes 61 C3 A9 back off from A9 to C3 and leave "a".
    size_t end = width - 1;
    // Back off continuation bytes so that no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::optional<SkinRect> ClipSkinCut(const SkinRect& cut, int width, int height)
{
    const SkinRect clipped { std::max(cut.left, 0), std::max(cut.top, 0), std::min(cut.right, width),
        std::min(cut.bottom, height) };
    if (clipped.IsEmpty())
        return std::nullopt;
    return clipped;
}
