#pragma once

// The viewer's start-up settings: the values as the stores hold them, and
// the rules that turn them into the view's channel count, screen mode,
// edition flags, drawing option and volume. Read once per start.

#include "Viewer/playback/engine/EngineWords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::view {

using qarn::engine::kMaxChannels;

// What the stores hold; an empty optional is a missing value.
struct StoredViewerSettings {
    // Application profile, section "Options".
    std::optional<int> bufTime;
    std::optional<int> screenMode;
    std::optional<int> fontSize;
    // Factory settings of the local machine.
    std::optional<uint32_t> quantTable;
    std::optional<std::string> oneChannelStyle;
    std::optional<std::string> drawing;
    // The local machine's registry.
    std::optional<std::string> oemInfo;
    std::optional<uint32_t> processorMhz;
    // The current user's recorder and filter keys.
    std::optional<uint32_t> encoderType;
    std::optional<std::string> checkChangeVolume;
    std::optional<std::string> changeVolume;
    // "Viewer.ini", section "QarnViewer".
    std::optional<std::string> iniOneChannelStyle;
    std::optional<std::string> kelvane;
    std::optional<std::string> tarvello;
    // Whether the recorder program runs on this computer.
    bool recorderRunning = false;
};

struct ViewerSettings {
    int bufTime = 4;
    int channelCount = kMaxChannels;
    int screenMode = 16;
    int fontSize = 11;
    bool oneChannelStyle = true;
    bool drawOption = false;
    bool oem = false;
    bool retailVariant = false;
    uint32_t processorMhz = 0;
    // An MPEG-4 recorder: the 9- and 16-way layouts are refused.
    bool mpeg4Recorder = false;
    // The volume to start at, when the settings change it.
    std::optional<int> volume;
    bool searchAllDrives = false;
};

ViewerSettings DecideViewerSettings(const StoredViewerSettings& stored);

// The channel count of a "QuantTable" value: its high 16 bits, 32 when the
// value is missing, gives none or more than 32.
int ChannelCountOf(std::optional<uint32_t> quantTable);
// Tiles of a channel count: 9 with 8 channels (the ninth site fills the
// 3 x 3 layout), else the count.
int TileCountOf(int channelCount);
// A screen mode that is 1, 4, 9 or 16 and fits the tiles is kept; any other
// becomes the largest of those that fits.
int ClampScreenMode(int mode, int channelCount);
// The leading signed decimal of a text, as atoi reads it.
int LeadingDecimal(std::string_view text);

} // namespace qarn::view
