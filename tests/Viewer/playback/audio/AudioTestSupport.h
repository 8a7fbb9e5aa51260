/*
 * Supplies the fixture and the byte helpers with which the audio tests build packets and read back
 * what was played. A test calls Init on the fixture's player, passes packets to Decode, and then
 * alternates Tick with checks on the output. Played needs the sound buffer, so it belongs after a
 * successful Init.
 */
#pragma once
// A player on the null sound output and a fake clock: each Tick is one 30 ms
// step of the site's audio feed.

#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Platform/Clock.h"
#include "Viewer/playback/audio/AudioGuids.h"
#include "Viewer/playback/audio/AudioPlay.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qarn::audio::test {

inline qsf::Guid QsfGuid(const NorvatCodecGuid& g)
{
    return qsf::MakeGuid(g.data1, g.data2, g.data3,
                         {g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                          g.data4[7]});
}

inline QsfMediaBlock Packet(const std::vector<uint8_t>& payload, uint32_t time)
{
    QsfMediaBlock block;
    // The filler bytes would show up in the played sound if the player ignored dataOffset.
    block.block.assign(4, 0xEE); // a record header before the payload
    block.block.insert(block.block.end(), payload.begin(), payload.end());
    block.dataOffset = 4;
    block.dataLength = static_cast<uint32_t>(payload.size());
    block.time = time;
    return block;
}

// 16-bit samples first, first + 1, ... as bytes.
inline std::vector<uint8_t> Ramp(uint32_t samples, int16_t first)
{
    std::vector<uint8_t> bytes(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const int16_t value = static_cast<int16_t>(first + i);
        std::memcpy(bytes.data() + 2 * i, &value, 2);
    }
    return bytes;
}

inline std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes)
{
    // The division drops an odd last byte, and the copy below takes the host's byte order, as Ramp
    // does.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class AudioFixture : public ::testing::Test {
protected:
    // The player is already constructed when SetUp runs, but this still comes before a test's Init
    // opens the output.
    void SetUp() override { setenv("QARN_AUDIO", "null", 1); }

    void Tick(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            // The clock moves first, so that Fill finds 30 ms of sound used up and tops the ring
            // up for it.
            clock.Advance(30);
            player.Output().Fill();
        }
    }

    std::vector<uint8_t> Played() { return player.Output().Buffer()->TakePlayed(); }

    // These members have to stay above the player: it keeps links to the clock and both atomics,
    // and its callback writes to messages. Members are destroyed in reverse order, so the player
    // goes first.
    platform::FakeClock clock;
    std::atomic<uint32_t> audioTime{0};
    std::atomic<uint32_t> enabled{1};
    std::vector<std::string> messages;
    CAudioPlay player{nullptr, 0, AudioClockLink{&audioTime, &enabled}, clock,
                      [this](const char* text) { messages.emplace_back(text); }};
};

} // namespace qarn::audio::test
