/*
 * Encodes pictures and a matching tone into one interleaved stream, a block for each picture.
 * Encode makes the video pack, lets AppendSoundPack add the sound up to the next picture, and then
 * wraps both in a recorder block. Two running counters, pictures and sound samples, supply all the
 * times, so the pictures must be passed in order.
 */
#include "tools/qsfgen/MakerStreamEncoder.h"

#include "tools/qsfgen/AudioCoding.h"

namespace qsfgen {

MakerStreamEncoder::MakerStreamEncoder(const VideoSettings& settings)
    : m_header(hikstream::FileHeader(static_cast<uint16_t>(settings.width), static_cast<uint16_t>(settings.height)))
    , m_pictures(settings.width, settings.height, settings.frameRate, settings.keyFrameDistance)
    , m_frameRate(settings.frameRate)
    , m_toneFrequency(settings.soundFrequency)
{
}

bool MakerStreamEncoder::Encode(const Picture& picture, EncodedFrame& out)
{
    const auto encoded = m_pictures.Encode(picture.planes);
    if (!encoded) {
        return false;
    }
    // Computed from the picture count rather than added up, so rounding does not build up: picture
    // 10 at 30 a second is at 333 ms.
    const uint32_t time = static_cast<uint32_t>(m_frames * 1000 / m_frameRate);
    hikstream::Bytes packs = hikstream::VideoPack(encoded->annexB, time, encoded->keyFrame);
    // Must come before AppendSoundPack, which reads the count as the end of this picture's time.
    ++m_frames;
    if (!AppendSoundPack(packs)) {
        return false;
    }
    // The block states the length of both packs together, so it can be made only after the sound
    // is in.
    const auto block = hikstream::RecorderBlock(static_cast<uint32_t>(packs.size()));
    out.bytes.clear();
    if (encoded->keyFrame) {
        out.bytes = m_header;
    }
    out.bytes.insert(out.bytes.end(), block.begin(), block.end());
    out.bytes.insert(out.bytes.end(), packs.begin(), packs.end());
    out.keyFrame = encoded->keyFrame;
    return true;
}

bool MakerStreamEncoder::AppendSoundPack(hikstream::Bytes& packs)
{
    constexpr int kRate = hikstream::G722Encoder::kSampleRate;
    // In whole pairs of samples, as the coder takes them.
    const uint64_t end = static_cast<uint64_t>(m_frames) * (kRate / 2) / static_cast<uint64_t>(m_frameRate) * 2;
    // The end comes from the total count, so lengths vary but do not drift. At 16000 samples and
    // 30 pictures a second, the first picture ends at 532 and the second at 1066, giving 532 and
    // then 534 samples.
    const auto samples = ToneSamples(m_soundSamples, end - m_soundSamples, m_toneFrequency, kRate);
    const auto coded = m_sound.Encode(samples);
    if (!coded) {
        return false;
    }
    // Stamped with the sound's start, so this has to precede the update of m_soundSamples.
    const auto pack = hikstream::AudioPack(*coded, static_cast<uint32_t>(m_soundSamples * 1000 / kRate));
    packs.insert(packs.end(), pack.begin(), pack.end());
    m_soundSamples = end;
    return true;
}

} // namespace qsfgen
