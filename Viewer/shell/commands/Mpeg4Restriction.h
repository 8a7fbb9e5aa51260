#pragma once

// The 9- and 16-tile modes are refused for MPEG-4 video on a computer with
// at most 128 MiB of physical memory: the two mode buttons are disabled and
// a larger layout drops to 4 tiles, with a message. Applied each time the
// channels have opened their recordings. A recorder known to record MPEG-4
// restricts without an MPEG-4 channel open; the 4 tiles then start at the
// selected channel.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qarn::commands {

inline constexpr uint64_t kMpeg4MemoryLimit = 134'217'728;
inline constexpr const char* kMpeg4ModesRefused = "9 and 16 Channel Screen Mode not supported, when searching MPEG4.";

// The computer's physical memory in bytes; nothing when it cannot be read
// (then nothing is restricted).
using PhysicalMemory = std::function<std::optional<uint64_t>()>;
// MemTotal of the kernel's memory figures; nothing when the file has none.
std::optional<uint64_t> PhysicalMemoryOf(const std::filesystem::path& meminfo = "/proc/meminfo");

struct Mpeg4Decision {
    bool restrict9And16 = false;
    // The channel the 4-tile layout starts at; -1 when the layout stays.
    int layoutChannel = -1;
};

// `firstMpeg4Channel`: the first open channel with MPEG-4 video, -1 when none.
Mpeg4Decision DecideMpeg4Restriction(int firstMpeg4Channel, bool mpeg4Recorder, std::optional<uint64_t> memoryBytes,
    int screenMode, int selected);

// What the restriction asks of the view. The view implements it; tests fake it.
class IMpeg4RestrictionView {
public:
    virtual ~IMpeg4RestrictionView() = default;
    virtual void EnableButton(std::string_view name, bool enabled) = 0;
    // Lays out `mode` tiles from the channel and redraws them.
    virtual void ShowChannelLayout(int mode, int channel) = 0;
    virtual void ShowExclamation(const std::string& text) = 0;
};

class Mpeg4Restriction {
public:
    Mpeg4Restriction(IMpeg4RestrictionView& view, PhysicalMemory memory) : m_view(view), m_memory(std::move(memory)) {}

    void Apply(int firstMpeg4Channel, bool mpeg4Recorder, int screenMode, int selected);
    bool restricted() const { return m_restricted; }

private:
    IMpeg4RestrictionView& m_view;
    PhysicalMemory m_memory;
    bool m_restricted = false;
};

} // namespace qarn::commands
