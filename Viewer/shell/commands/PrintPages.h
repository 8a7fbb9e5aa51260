#pragma once

// The pages of a picture print: one per chosen channel, in the order the
// print dialog listed them. Unused entries (-1) and channels outside those
// in use give no page.

#include <array>
#include <cstdint>
#include <vector>

namespace qarn::commands {

std::vector<int> PrintedChannels(const std::array<int32_t, 32>& printChannels, int printCount, int channelCount);

} // namespace qarn::commands
