/*
 * Applies the defaults, limits and comparisons that turn stored values into ViewerSettings,
 * without reading any store itself. DecideViewerSettings settles the channel count first, because
 * the screen mode uses it both as its default and, through TileCountOf, as its limit.
 */
#include "Viewer/shell/view/ViewSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

namespace qarn::view {
namespace {

bool EqualsIgnoringCase(const std::string& text, const char* other)
{
    size_t i = 0;
    for (; i < text.size() && other[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    // Both texts must end together, so "1 " or "10" does not equal "1".
    return i == text.size() && other[i] == '\0';
}

constexpr int kLowestVolume = -1;
constexpr int kHighestVolume = 10000;

} // namespace

// Text after the digits is ignored and a text without digits gives 0: " -12ab" gives -12.
int LeadingDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Capping at each digit keeps long inputs from overflowing. The cap is one above INT_MAX
        // so that a negative text can still reach INT_MIN.
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int ChannelCountOf(std::optional<uint32_t> quantTable)
{
    if (!quantTable) {
        return kMaxChannels;
    }
    // For example, 0x00080005 gives 8; the low 16 bits are ignored.
    const int count = static_cast<int>(*quantTable >> 16);
    return count >= 1 && count <= kMaxChannels ? count : kMaxChannels;
}

int TileCountOf(int channelCount)
{
    return channelCount == 8 ? 9 : channelCount;
}

int ClampScreenMode(int mode, int channelCount)
{
    // Must stay in descending order: the first candidate that fits is taken as the largest.
    constexpr std::array<int, 4> kModes{16, 9, 4, 1};
    const int tiles = TileCountOf(channelCount);
    if (std::find(kModes.begin(), kModes.end(), mode) != kModes.end() && mode <= tiles) {
        return mode;
    }
    for (const int candidate : kModes) {
        if (candidate <= tiles) {
            return candidate;
        }
    }
    return 1;
}

ViewerSettings DecideViewerSettings(const StoredViewerSettings& stored)
{
    ViewerSettings settings;
    settings.bufTime = stored.bufTime.value_or(4);
    settings.fontSize = stored.fontSize.value_or(11);
    settings.mpeg4Recorder = stored.encoderType.value_or(0) == 4;
    // Volume stays unset unless the switch is exactly "1" and a volume text exists; a text without
    // digits then sets 0.
    if (stored.checkChangeVolume && EqualsIgnoringCase(*stored.checkChangeVolume, "1") && stored.changeVolume) {
        settings.volume = std::clamp(LeadingDecimal(*stored.changeVolume), kLowestVolume, kHighestVolume);
    }
    settings.channelCount = ChannelCountOf(stored.quantTable);
    // A factory value takes precedence over the ini. It must be exactly "1" to turn the style off,
    // whereas in the ini a leading '1' is enough. With neither, the style stays on.
    if (stored.oneChannelStyle) {
        settings.oneChannelStyle = !EqualsIgnoringCase(*stored.oneChannelStyle, "1");
    } else {
        const std::string ini = stored.iniOneChannelStyle.value_or("");
        settings.oneChannelStyle = ini.empty() || ini[0] != '1';
    }
    settings.retailVariant = stored.tarvello && !stored.tarvello->empty() && (*stored.tarvello)[0] == '1';
    // A missing value leaves this off; a present value other than "1" turns it on.
    settings.drawOption = stored.drawing && !EqualsIgnoringCase(*stored.drawing, "1");
    settings.searchAllDrives = !stored.recorderRunning;
    // With 8 channels and no stored mode, the default 8 is not a valid mode and becomes 9.
    settings.screenMode = ClampScreenMode(stored.screenMode.value_or(settings.channelCount), settings.channelCount);
    settings.processorMhz = stored.processorMhz.value_or(0);
    const std::string oemInfo = stored.oemInfo.value_or("");
    settings.oem = oemInfo.starts_with("KV") || stored.kelvane.value_or("") == "Kelvane";
    return settings;
}

} // namespace qarn::view
