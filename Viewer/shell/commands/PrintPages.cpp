/*
 * Picks the channels to print, keeping order and duplicates.
 */
#include "Viewer/shell/commands/PrintPages.h"

#include <algorithm>

namespace qarn::commands {

std::vector<int> PrintedChannels(const std::array<int32_t, 32>& printChannels, int printCount, int channelCount)
{
    std::vector<int> pages;
    // The clamp bounds the count to the array: a negative count gives no pages, one above 32 reads
    // 32 entries.
    const int entries = std::clamp(printCount, 0, static_cast<int>(printChannels.size()));
    for (int i = 0; i < entries; ++i) {
        const int channel = printChannels[static_cast<size_t>(i)];
        if (channel >= 0 && channel < channelCount) {
            pages.push_back(channel);
        }
    }
    return pages;
}

} // namespace qarn::commands
