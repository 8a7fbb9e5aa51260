/*
 * Chooses the output for sound buffers and builds them. Create decides once whether there is a
 * PortAudio host; CreateSoundBuffer then checks the request, makes the ring, opens a stream on it
 * and hands both to a new buffer. Without a host, or when the host opens no stream, that buffer
 * gets a clock-driven null stream.
 */
#include "Platform/Sound/SoundDevice.h"

#include "Platform/Sound/NullSoundStream.h"
#include "Platform/Sound/PortAudioHost.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qarn::platform::sound {

namespace {

constexpr uint32_t kKnownBufferFlags = kBufferCtrlVolume | kBufferGetCurrentPosition2 | kBufferGlobalFocus;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

bool NullOutputAsked()
{
    const char* audio = std::getenv("QARN_AUDIO");
    // The match is exact: unset or any other value leaves PortAudio to be tried.
    return audio && std::strcmp(audio, "null") == 0;
}

} // namespace

std::unique_ptr<SoundDevice> SoundDevice::Create(Clock& clock)
{
    std::shared_ptr<SoundHost> host;
    if (!NullOutputAsked())
        host = PortAudioHost::Start();
    return std::make_unique<SoundDevice>(clock, std::move(host));
}

SoundDevice::SoundDevice(Clock& clock, std::shared_ptr<SoundHost> host)
    : m_clock(clock)
    , m_host(std::move(host))
{
}

SoundResult SoundDevice::SetCooperativeLevel(const void* /*window*/, uint32_t level)
{
    // Nothing is stored; levels 1 to 4 pass, 0 and 5 do not.
    return level >= kCooperativeNormal && level <= kCooperativeWritePrimary ? SoundResult::Ok
                                                                            : SoundResult::InvalidParam;
}

SoundResult SoundDevice::CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>& buffer)
{
    // Any buffer the caller passed in is released first, so on failure the pointer is empty.
    buffer.reset();
    // The format is tested first because a valid one has a nonzero blockAlign, which the remainder
    // divides by. With 4-byte blocks, 1002 bytes are refused: 2 are left over.
    if (!desc.format.IsValid() || (desc.flags & ~kKnownBufferFlags) != 0 || desc.bufferBytes < 4
        || desc.bufferBytes > kMaxBufferBytes || desc.bufferBytes % desc.format.blockAlign != 0)
        return SoundResult::InvalidParam;
    try {
        auto ring = std::make_unique<SoundRing>(desc.format, desc.bufferBytes);
        std::unique_ptr<SoundStream> stream = m_host ? m_host->Open(*ring) : nullptr;
        if (!stream)
            stream = std::make_unique<NullSoundStream>(*ring, m_clock);
        // Moving the pointer leaves the ring at its address, so the stream's reference to it
        // holds.
        buffer = std::make_unique<SoundBuffer>(desc, std::move(ring), std::move(stream));
    } catch (const std::bad_alloc&) {
        return SoundResult::OutOfMemory;
    }
    return SoundResult::Ok;
}

} // namespace qarn::platform::sound
