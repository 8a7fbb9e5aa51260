/*
 * Plays rings on the default output device through PortAudio. Start brings the library up and
 * yields a shared host; Open makes a stream for one ring, and from then on the device's thread
 * fetches sound through Pull. Each stream shares ownership of its host, so PortAudio is shut down
 * only after the last stream and the last outside holder are gone.
 */
#include "Platform/Sound/PortAudioHost.h"

#include "Platform/Sound/SoundRing.h"

#include <portaudio.h>

namespace qarn::platform::sound {

namespace {

// One PortAudio stream pulling one ring. It keeps the host (and so
// PortAudio) alive for as long as it is open.
class PortAudioStream : public SoundStream {
public:
    PortAudioStream(std::shared_ptr<PortAudioHost> host, SoundRing& ring)
        : m_host(std::move(host))
        , m_ring(ring)
    {
    }

    ~PortAudioStream() override
    {
        // This body runs before m_host is released, so the stream is closed while PortAudio is
        // still up.
        if (m_stream) {
            Pa_AbortStream(m_stream);
            Pa_CloseStream(m_stream);
        }
    }

    bool OpenDefaultOutput()
    {
        const WaveFormat& format = m_ring.Format();
        PaStreamParameters output{};
        output.device = Pa_GetDefaultOutputDevice();
        if (output.device == paNoDevice)
            return false;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(output.device);
        output.channelCount = format.channels;
        // Any width other than 8 is taken as 16 bits, so the format has to be validated before the
        // stream is opened.
        output.sampleFormat = format.bitsPerSample == 8 ? paUInt8 : paInt16;
        // In seconds: 50 ms when the device gives no information.
        output.suggestedLatency = info ? info->defaultLowOutputLatency : 0.05;
        return Pa_OpenStream(&m_stream, nullptr, &output, format.samplesPerSec, paFramesPerBufferUnspecified,
                             paNoFlag, &PortAudioStream::Pull, this)
            == paNoError;
    }

    bool Start() override
    {
        // PortAudio refuses to start a stream that is already running, so a repeated Start
        // succeeds here without asking it.
        return Pa_IsStreamActive(m_stream) == 1 || Pa_StartStream(m_stream) == paNoError;
    }

    void Stop() override
    {
        // Abort drops the sound still queued, where Pa_StopStream would wait for it to play out.
        if (Pa_IsStreamActive(m_stream) == 1)
            Pa_AbortStream(m_stream);
    }

private:
    // The device's thread: copies from the ring, allocates nothing.
    static int Pull(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                    PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<PortAudioStream*>(user);
        // PortAudio counts frames, the ring bytes: 256 frames of 4-byte blocks make 1024 bytes.
        self->m_ring.Render(static_cast<uint8_t*>(output),
                            static_cast<uint32_t>(frames * self->m_ring.Format().blockAlign));
        return paContinue;
    }

    std::shared_ptr<PortAudioHost> m_host;
    SoundRing& m_ring;
    PaStream* m_stream = nullptr;
};

} // namespace

std::shared_ptr<PortAudioHost> PortAudioHost::Start()
{
    if (Pa_Initialize() != paNoError)
        return nullptr;
    // Made only after Pa_Initialize succeeded, because the destructor's Pa_Terminate has to pair
    // with a successful start.
    auto host = std::make_shared<PortAudioHost>(Key{});
    if (Pa_GetDefaultOutputDevice() == paNoDevice)
        return nullptr; // the host's destructor ends PortAudio again
    return host;
}

PortAudioHost::~PortAudioHost()
{
    Pa_Terminate();
}

std::unique_ptr<SoundStream> PortAudioHost::Open(SoundRing& ring)
{
    // shared_from_this needs a host owned by a shared_ptr; the private Key keeps outside code from
    // building one any other way than through Start.
    auto stream = std::make_unique<PortAudioStream>(shared_from_this(), ring);
    if (!stream->OpenDefaultOutput())
        return nullptr;
    return stream;
}

} // namespace qarn::platform::sound
