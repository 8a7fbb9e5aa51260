#pragma once
// The sound device (IDirectSound): makes secondary buffers, each played by
// an output stream of its own at its own format. The null output serves a
// buffer when there is no sound output, when its stream will not open, or
// when the environment has QARN_AUDIO=null; its play cursor advances on the
// clock.

#include "Platform/Clock.h"
#include "Platform/Sound/SoundBuffer.h"
#include "Platform/Sound/SoundStream.h"

#include <memory>

namespace qarn::platform::sound {

// DSSCL_NORMAL .. DSSCL_WRITEPRIMARY.
inline constexpr uint32_t kCooperativeNormal = 1;
inline constexpr uint32_t kCooperativePriority = 2;
inline constexpr uint32_t kCooperativeWritePrimary = 4;

class SoundDevice {
public:
    // DirectSoundCreate on the default device: PortAudio's default output,
    // or the null output. Never fails for want of a sound card.
    static std::unique_ptr<SoundDevice> Create(Clock& clock);

    // Streams come from `host`; none: every buffer plays on the null output.
    SoundDevice(Clock& clock, std::shared_ptr<SoundHost> host);

    // Any window and any level from normal to write-primary are accepted.
    SoundResult SetCooperativeLevel(const void* window, uint32_t level);

    // A secondary buffer for a valid PCM format, a size that is a whole
    // number of blocks (4 bytes to 256 MB), and no flags beyond volume,
    // position and focus.
    SoundResult CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>& buffer);

    // True when every buffer of this device plays on the null output.
    bool IsNull() const { return !m_host; }

private:
    Clock& m_clock;
    std::shared_ptr<SoundHost> m_host;
};

} // namespace qarn::platform::sound
