#pragma once
// Sound output through PortAudio: one output stream per ring, at the ring's
// own format, whose pull callback reads the ring (so the play cursor is the
// position the device has taken sound from).

#include "Platform/Sound/SoundStream.h"

#include <memory>

namespace qarn::platform::sound {

class PortAudioHost : public SoundHost, public std::enable_shared_from_this<PortAudioHost> {
public:
    // None when PortAudio does not start or has no output device.
    static std::shared_ptr<PortAudioHost> Start();
    ~PortAudioHost() override;
    PortAudioHost(const PortAudioHost&) = delete;
    PortAudioHost& operator=(const PortAudioHost&) = delete;

    std::unique_ptr<SoundStream> Open(SoundRing& ring) override;

private:
    struct Key {
        explicit Key() = default;
    };

public:
    explicit PortAudioHost(Key) {}
};

} // namespace qarn::platform::sound
