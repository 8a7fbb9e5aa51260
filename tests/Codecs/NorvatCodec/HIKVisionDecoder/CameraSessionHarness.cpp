/*
 * Feeds recorded chunks to a decoding session and checks what comes back against the source
 * stream. The session pulls chunks through ChunkFeed::Read and pushes pictures and sound into
 * PictureCollector::OnFrame, both static functions that find their object through the user
 * pointer. Output may arrive on another thread, so the collector guards it with a mutex and wakes
 * WaitFor on each arrival. A test waits, takes the output, then passes it to the Expect functions,
 * which need everything since the last take.
 */
#include "CameraSessionHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace hiktest {

std::vector<Bytes> RecordedChunks(const TestStream& stream, uint32_t seed, size_t maxPiece)
{
    // The header must stay at index 0: a repeating feed skips that index when it wraps.
    std::vector<Bytes> chunks { stream.header };
    const auto pieces = CutWithRecorderBlocks(stream.body, seed, maxPiece);
    chunks.insert(chunks.end(), pieces.begin(), pieces.end());
    return chunks;
}

ChunkFeed::ChunkFeed(std::vector<Bytes> chunks, bool repeat) : m_chunks(std::move(chunks)), m_repeat(repeat) { }

int32_t ChunkFeed::Read(uint8_t* buffer, int32_t bufferSize, int32_t*, void* user)
{
    auto* self = static_cast<ChunkFeed*>(user);
    ++self->m_reads;
    // Wraps to 1, not 0, so the file header is not sent again in mid-stream. Stamps follow the
    // index and go back too.
    if (self->m_next == self->m_chunks.size() && self->m_repeat)
        self->m_next = 1;
    if (self->m_next == self->m_chunks.size())
        return 0;
    const Bytes& chunk = self->m_chunks[self->m_next];
    const uint32_t stamp = kFirstStamp + static_cast<uint32_t>(self->m_next);
    ++self->m_next;
    // The chunk and its 4-byte stamp must both fit: 3000 bytes need a buffer of 3004. Otherwise
    // the 0 returned reads as the end of the stream.
    if (chunk.size() + 4 > static_cast<size_t>(bufferSize))
        return 0;
    std::memcpy(buffer, chunk.data(), chunk.size());
    // The stamp lies just past the length returned, so the reader has to look beyond the chunk for
    // it.
    std::memcpy(buffer + chunk.size(), &stamp, 4);
    return static_cast<int32_t>(chunk.size());
}

void PictureCollector::OnFrame(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t timestamp)
{
    auto* self = static_cast<PictureCollector*>(user);
    std::lock_guard lock(self->m_mutex);
    const int32_t arrival = ++self->m_arrivals;
    if (frameNumber < 0) {
        // For sound the second plane pointer is a byte count, not an address, and must not be
        // dereferenced. 640 means 320 samples; zero or less gives an empty block.
        const auto bytes = planes ? reinterpret_cast<intptr_t>(planes->second) : 0;
        std::vector<int16_t> samples(static_cast<size_t>(std::max<intptr_t>(bytes, 0)) / 2);
        if (!samples.empty())
            std::memcpy(samples.data(), planes->first, samples.size() * 2);
        self->m_output.sound.push_back({ frameNumber, timestamp, std::move(samples) });
        self->m_changed.notify_all();
        return;
    }
    const size_t luma = size_t(self->m_width) * size_t(self->m_height);
    Bytes i420(luma * 3 / 2);
    // A call without planes still adds an all-zero picture, so the count stays true and the PSNR
    // check can show it.
    if (planes && planes->first) {
        std::memcpy(i420.data(), planes->first, luma);
        // The planes arrive with Cr second and Cb third, while I420 wants Cb first. At 352 by 288,
        // Cb starts at 101376 and Cr at 126720.
        std::memcpy(i420.data() + luma, planes->third, luma / 4);      // Cb
        std::memcpy(i420.data() + luma * 5 / 4, planes->second, luma / 4); // Cr
    }
    self->m_output.pictures.push_back({ frameNumber, arrival, timestamp, std::move(i420) });
    self->m_changed.notify_all();
}

DecodedFrameCallback PictureCollector::Callback() const
{
    // Kind 5 calls the frame function with the time stamp as a fourth argument.
    return reinterpret_cast<DecodedFrameCallback>(reinterpret_cast<void (*)()>(&PictureCollector::OnFrame));
}

bool PictureCollector::WaitFor(size_t pictures, size_t soundBlocks)
{
    std::unique_lock lock(m_mutex);
    // Returns at once if enough has already arrived, and false after 30 seconds. More than asked
    // for also passes, so exact counts are checked later.
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
        return m_output.pictures.size() >= pictures && m_output.sound.size() >= soundBlocks;
    });
}

CollectedOutput PictureCollector::TakeAll()
{
    std::lock_guard lock(m_mutex);
    // Arrivals count from 1 again, so they match a session's frame numbers only if that session
    // restarts its numbering too.
    m_arrivals = 0;
    return std::exchange(m_output, {});
}

void ExpectWholeStream(const TestStream& stream, const CollectedOutput& output)
{
    const auto& pictures = output.pictures;
    ASSERT_EQ(pictures.size(), stream.pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Sound takes a number as well: a picture, a sound block and a picture give picture
        // numbers 1 and 3.
        EXPECT_EQ(pictures[i].number, pictures[i].arrival) << "picture " << i;
        EXPECT_EQ(pictures[i].timestamp, kFirstStamp + stream.timesMs[i]) << "picture " << i;
        EXPECT_GT(Psnr(pictures[i].i420, stream.pictures[i]), 30.0) << "picture " << i;
    }
}

void ExpectWholeSound(const TestStream& stream, const CollectedOutput& output)
{
    const auto& sound = output.sound;
    ASSERT_EQ(sound.size(), stream.soundPacks.size());
    std::vector<int16_t> samples;
    for (size_t i = 0; i < sound.size(); ++i) {
        EXPECT_EQ(sound[i].number, -1) << "block " << i;
        EXPECT_EQ(sound[i].timestamp, kFirstStamp + stream.soundTimesMs[i]) << "block " << i;
        // Each byte of a sound pack decodes to two samples.
        EXPECT_EQ(sound[i].samples.size(), stream.soundPacks[i].size() * 2) << "block " << i;
        samples.insert(samples.end(), sound[i].samples.begin(), sound[i].samples.end());
    }
    EXPECT_GT(SoundSnr(samples, stream.sound), 20.0);
}

} // namespace hiktest
