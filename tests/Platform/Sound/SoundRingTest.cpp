#include "Platform/Sound/SoundRing.h"
#include "Platform/ThreadStart.h"

#include "SoundTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace qarn::platform;
using namespace qarn::platform::sound;
using namespace qarn::platform::sound::test;

TEST(SoundRingTest, RenderGivesSilenceWhileStopped)
{
    SoundRing ring(Mono8k(), 400);
    uint8_t out[100];
    std::memset(out, 0x55, sizeof out);
    ring.Render(out, sizeof out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 100), std::vector<uint8_t>(100, 0));
    EXPECT_EQ(ring.PlayCursor(), 0u);
}

// The writer fills the ring behind the reader while the reader pulls, as the
// feed and the output's callback do; every sample the reader takes is one the
// writer wrote whole, in order.
TEST(SoundRingTest, WriterAndPullingReaderShareTheRing)
{
    constexpr uint32_t kRingSamples = 1600;
    constexpr uint32_t kTotal = 16000;
    constexpr uint32_t kPull = 160;
    constexpr uint32_t kWrite = 100;
    SoundRing ring(Mono8k(), kRingSamples * 2);
    ring.Play(true);
    std::atomic<uint32_t> written{0}; // samples, counted from the start
    std::atomic<uint32_t> taken{0};
    std::vector<int16_t> heard;

    std::thread reader = StartThread([&] {
        uint8_t out[kPull * 2];
        while (taken.load() < kTotal) {
            // Pull only what the writer has written, as a fed ring plays.
            if (written.load() < taken.load() + kPull) {
                std::this_thread::yield();
                continue;
            }
            ring.Render(out, sizeof out);
            for (uint32_t i = 0; i < kPull; ++i) {
                int16_t sample;
                std::memcpy(&sample, out + 2 * i, 2);
                heard.push_back(sample);
            }
            taken.fetch_add(kPull);
        }
    });

    for (uint32_t next = 0; next < kTotal;) {
        if (next + kWrite - taken.load() > kRingSamples) {
            std::this_thread::yield();
            continue;
        }
        LockedRegion region;
        ASSERT_EQ(ring.Lock(next % kRingSamples * 2, kWrite * 2, region), SoundResult::Ok);
        for (uint32_t i = 0; i < kWrite; ++i) {
            const int16_t value = static_cast<int16_t>((next + i) % 30000);
            uint8_t* at = 2 * i < region.firstBytes ? region.first + 2 * i : region.second + (2 * i - region.firstBytes);
            std::memcpy(at, &value, 2);
        }
        ASSERT_EQ(ring.Unlock(region), SoundResult::Ok);
        next += kWrite;
        written.store(next);
    }
    reader.join();
    ASSERT_EQ(heard.size(), kTotal);
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], static_cast<int16_t>(i % 30000)) << "sample " << i;
    EXPECT_EQ(ring.PlayCursor(), kTotal * 2 % (kRingSamples * 2));
}
