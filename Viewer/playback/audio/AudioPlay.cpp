/*
 * Takes one channel's packets from the demultiplexer to the sound output. Init must succeed before
 * Decode accepts a packet; it opens a codec unless the stream is raw PCM, sizes the PCM buffer and
 * creates the output. Decode then either passes the packet's bytes on or runs them through the
 * codec, and appends the result with the packet's time. Shutdown undoes Init and may be repeated,
 * while the hold, play and volume calls act on the output alone.
 */
#include "Viewer/playback/audio/AudioPlay.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/audio/AudioGuids.h"

#include <algorithm>

namespace {

// The PCM buffer holds a second of 44.1 kHz stereo at least; a faster
// stream gets a second of its own.
constexpr uint32_t kMinPcmBytes = 176400;
constexpr uint32_t kRingMs = 4000;
constexpr uint32_t kRateMisnamed = 11020;
constexpr uint32_t kRateFixed = 11025;
constexpr uint32_t kMakerStreamRate = 16000;
constexpr uint16_t kBitsPerSample = 16;
// The codec's format record: 16, 0, 2, 0 (the G.723.1 postfilter off).
constexpr AudioFormatInfo kDecoderFormat = {{16, 0, 2, 0}};

// Fills the codec library's own GUID structure field by field: 4, 2, 2 and then 8 bytes.
NorvatCodecGuid CodecGuid(const qsf::Guid& guid)
{
    qarn::ByteReader reader(guid.data(), guid.size());
    NorvatCodecGuid codec{};
    codec.data1 = reader.U32();
    codec.data2 = reader.U16();
    codec.data3 = reader.U16();
    reader.Bytes(codec.data4, sizeof codec.data4);
    return codec;
}

} // namespace

CAudioPlay::CAudioPlay(const void* ownerWindow, intptr_t /*siteValue*/, AudioClockLink clockLink,
                       qarn::platform::Clock& clock, ErrorBox errorBox)
    : m_ownerWindow(ownerWindow)
    , m_errorBox(std::move(errorBox))
    , m_output(clockLink, clock)
{
}

CAudioPlay::~CAudioPlay()
{
    m_output.Stop();
    CloseDecoder();
    m_output.Release();
}

int CAudioPlay::Init(const qsf::Guid& guid, uint32_t sampleRate, uint32_t channels)
{
    // Drops a previous stream first; before the first Init the player counts as stopped, so this
    // does nothing.
    Shutdown();
    m_guid = guid;
    if (sampleRate == kRateMisnamed)
        sampleRate = kRateFixed;
    if (!IsRawPcm()) {
        {
            // The inner block ends the lock before CloseDecoder below, which takes the same
            // non-recursive mutex and would otherwise deadlock.
            std::lock_guard lock(m_decoderLock);
            m_decoder.reset(NorvatCodec_AudioDecodeInit(CodecGuid(guid), &kDecoderFormat));
            m_decoderOpen = m_decoder != nullptr;
        }
        if (!m_decoderOpen) {
            CloseDecoder();
            if (m_errorBox)
                m_errorBox(kDecoderFailureText);
            return 0;
        }
    }
    m_stopped = false;
    m_bytesPerSecond = sampleRate * channels * 2;
    // Counting at least one channel keeps this from being 0, since Decode divides by it.
    m_blockAlign = std::max<uint32_t>(channels, 1) * 2;
    m_pcm.assign(std::max(kMinPcmBytes, m_bytesPerSecond) / 2, 0);
    if (guid == qsf::kMakerH264Guid)
        sampleRate = kMakerStreamRate;
    if (m_output.Create(m_ownerWindow, sampleRate, static_cast<uint16_t>(channels), kBitsPerSample, guid) != 0
        || !m_output.CreateBuffer(kRingMs, true)) {
        CloseDecoder();
        return 0;
    }
    return 1;
}

bool CAudioPlay::Decode(QsfMediaBlock&& packet)
{
    const QsfMediaBlock record = std::move(packet); // goes when this returns
    if (!(m_decoderOpen || IsRawPcm()) || m_stopped)
        return false;
    // The offset is checked first, so the subtraction cannot wrap, and no sum is formed that could
    // overflow.
    if (record.block.empty() || record.dataOffset > record.block.size()
        || record.dataLength > record.block.size() - record.dataOffset)
        return false;
    // With 16-bit stereo the frame is 4 bytes, so a packet of 1023 bytes is cut to 1020.
    if (PassesPcmThrough()) {
        // Whole sample frames only: a stray byte would shift every later sample.
        const uint32_t length = record.dataLength / m_blockAlign * m_blockAlign;
        if (length == 0)
            return false;
        m_output.Append(record.Data(), length, record.time);
        return true;
    }
    AudioDecodeBuffer io{};
    io.inLength = static_cast<int32_t>(record.dataLength);
    io.inData = record.Data();
    // Goes in as the room available, at most one second of sound, and comes back as the number of
    // bytes decoded.
    io.outLength = static_cast<int32_t>(std::min<size_t>(m_bytesPerSecond, m_pcm.size() * 2));
    io.outBuffer = m_pcm.data();
    {
        // The user-interface thread may close the decoder meanwhile.
        std::lock_guard lock(m_decoderLock);
        if (!m_decoder || NorvatCodec_AudioDecode(m_decoder.get(), &io) != 0 || io.outLength <= 0)
            return false;
    }
    m_output.Append(reinterpret_cast<const uint8_t*>(m_pcm.data()), static_cast<uint32_t>(io.outLength), record.time);
    return true;
}

void CAudioPlay::Shutdown()
{
    // The exchange lets only the first of several calls do the work, and Decode refuses packets
    // from here on.
    if (m_stopped.exchange(true))
        return;
    m_held = false;
    m_output.Release();
    CloseDecoder();
}

void CAudioPlay::ClearQueue()
{
    m_output.ClearQueue();
}

void CAudioPlay::Hold()
{
    if (m_held)
        return;
    m_output.Stop();
    m_held = true;
}

void CAudioPlay::Resume()
{
    // Restarts only what Hold stopped; after Play, which clears the flag, this does nothing.
    if (!m_held)
        return;
    m_output.Restart();
    m_held = false;
}

bool CAudioPlay::Play()
{
    m_held = false;
    return m_output.Start();
}

void CAudioPlay::Mute()
{
    std::lock_guard lock(m_volumeLock);
    m_output.Mute();
}

void CAudioPlay::Unmute()
{
    std::lock_guard lock(m_volumeLock);
    m_output.Unmute();
}

void CAudioPlay::SetVolume(int32_t hundredthsDb)
{
    std::lock_guard lock(m_volumeLock);
    m_output.SetVolume(hundredthsDb);
}

bool CAudioPlay::IsPlaying()
{
    return IsDecoderOpen() && !IsHeld() && m_output.GetVolume() > qarn::platform::sound::kVolumeMin
        && m_output.QueuedBlocks() > 0;
}

void CAudioPlay::CloseDecoder()
{
    // Waits for a decode in progress, so the decoder is not freed while the codec is using it.
    std::lock_guard lock(m_decoderLock);
    m_decoder.reset();
    m_decoderOpen = false;
}

bool CAudioPlay::IsRawPcm() const
{
    return m_guid == qarn::audio::kRawPcmGuid;
}

bool CAudioPlay::PassesPcmThrough() const
{
    // For the second GUID Init still opens a decoder, and Decode requires it to be open although
    // the bytes bypass it.
    return IsRawPcm() || m_guid == qsf::kMakerH264Guid;
}
