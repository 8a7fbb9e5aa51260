#pragma once
// What moves a ring's play cursor: an output stream that pulls the ring's
// sound (PortAudio), or the null output that "plays" it on the clock.

#include "Platform/Sound/SoundFormat.h"

#include <memory>
#include <vector>

namespace qarn::platform::sound {

class SoundRing;

class SoundStream {
public:
    virtual ~SoundStream() = default;
    // The ring starts or stops being pulled; both return at once.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Brings the play cursor up to now; the null output plays here, an
    // output stream's callback needs no help.
    virtual void Catch() {}
    virtual bool IsNull() const { return false; }
    // Null output only: the bytes played since the last call (the most
    // recent minute of sound at most).
    virtual std::vector<uint8_t> TakePlayed() { return {}; }
};

// Opens output streams that pull a ring; PortAudio in the programs, a fake in
// tests. Open gives none when the stream will not open.
class SoundHost {
public:
    virtual ~SoundHost() = default;
    virtual std::unique_ptr<SoundStream> Open(SoundRing& ring) = 0;
};

} // namespace qarn::platform::sound
