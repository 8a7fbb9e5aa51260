#pragma once
// Reads a whole recording with the QSF reading core's record parser, for
// the checks of generated recordings.

#include "Viewer/playback/QsfFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::playback::test {

// What a recording holds: its properties, key frames (file offset and time
// of each key-frame packet), whole video frames and audio packets.
struct ParsedRecording {
    QsfFileProperty property;
    qsf::Guid videoGuid{};
    qsf::Guid audioGuid{};
    uint8_t audioStream = 0xFF;
    uint32_t indexBlockOffset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<QsfIndexEntry> keyFrames;
    std::vector<std::vector<uint8_t>> videoFrames;
    std::vector<std::vector<uint8_t>> audioPackets;
    uint32_t lastTime = 0;
};

// Walks the header objects and packets with the record parser; false (with
// the place) at the first record that does not parse.
bool ParseRecording(const std::string& file, ParsedRecording& out, std::string& failure);

} // namespace qarn::playback::test
