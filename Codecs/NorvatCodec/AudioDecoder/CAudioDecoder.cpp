/*
 * Turns the packets of one audio stream into 16-bit samples, by a codec index fixed at
 * construction. Decode checks the input, derives the output capacity and passes both to the
 * routine for that index, which replaces io.outLength with the resulting byte count. ADPCM takes
 * its state from each packet and mu-law needs none, but G.723.1 carries state from call to call,
 * so its packets must come in stream order.
 */
#include "Codecs/NorvatCodec/AudioDecoder/CAudioDecoder.h"

#include "Codecs/NorvatCodec/AudioDecoder/ImaAdpcm.h"
#include "Codecs/NorvatCodec/AudioDecoder/MuLaw.h"
#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Platform/ByteReader.h"

namespace {

constexpr size_t kAdpcmTrailer = 4;
constexpr uint32_t kPostfilterBit = 0x01;

} // namespace

CAudioDecoder::CAudioDecoder(int32_t type, const AudioFormatInfo& format) : m_type(type), m_format(format)
{
    if (m_type == CODEC_INDEX_G7231) {
        m_g7231 = std::make_unique<G7231Decoder>();
        m_g7231Ready = m_g7231->Reset((m_format.value[1] & kPostfilterBit) != 0);
    }
}

int32_t CAudioDecoder::Decode(AudioDecodeBuffer& io)
{
    if (io.inData == nullptr) {
        return 2;
    }
    // Taken before a routine overwrites io.outLength; a NULL buffer or a length of 0 or less
    // becomes capacity 0, so no samples are written.
    const size_t capacity = io.outBuffer != nullptr && io.outLength > 0 ? static_cast<size_t>(io.outLength) : 0;
    switch (m_type) {
    case CODEC_INDEX_ADPCM: return DecodeAdpcm(io, capacity);
    case CODEC_INDEX_MULAW: return DecodeMuLaw(io, capacity);
    case CODEC_INDEX_G7231: return DecodeG7231(io, capacity);
    default: return 1;
    }
}

// Each packet ends with its starting state: predictor (int16), step index,
// one unused byte.
int32_t CAudioDecoder::DecodeAdpcm(AudioDecodeBuffer& io, size_t capacity)
{
    io.outLength = 0;
    if (io.inLength < static_cast<int32_t>(kAdpcmTrailer)) {
        return 0;
    }
    // A 260-byte packet has 256 data bytes, which give 512 samples or 1024 output bytes if the
    // capacity allows.
    const size_t dataBytes = static_cast<size_t>(io.inLength) - kAdpcmTrailer;
    qarn::ByteReader trailer(io.inData + dataBytes, kAdpcmTrailer);
    m_predictor = trailer.I16();
    m_stepIndex = trailer.U8();
    const size_t samples = DecodeImaAdpcm(io.inData, dataBytes, io.outBuffer, capacity / sizeof(int16_t),
                                          m_predictor, m_stepIndex);
    io.outLength = static_cast<int32_t>(samples * sizeof(int16_t));
    return 0;
}

int32_t CAudioDecoder::DecodeMuLaw(AudioDecodeBuffer& io, size_t capacity)
{
    const size_t bytes = io.inLength > 0 ? static_cast<size_t>(io.inLength) : 0;
    size_t written = 0;
    // Stops before a sample that would not fit whole: a capacity of 5 bytes takes 2 samples.
    for (; written < bytes && (written + 1) * sizeof(int16_t) <= capacity; ++written) {
        io.outBuffer[written] = MuLawToLinear(io.inData[written]);
    }
    io.outLength = static_cast<int32_t>(written * sizeof(int16_t));
    return 0;
}

int32_t CAudioDecoder::DecodeG7231(AudioDecodeBuffer& io, size_t capacity)
{
    if (!m_g7231Ready) {
        return 1;
    }
    const size_t length = io.inLength > 0 ? static_cast<size_t>(io.inLength) : 0;
    // A size query: nothing is decoded and the held partial frame stays as it was.
    if (io.outBuffer == nullptr) {
        io.outLength = static_cast<int32_t>(m_g7231->OutputBytesFor(io.inData, length));
        return 0;
    }
    const bool erased = (io.flags & 1) != 0;
    io.outLength = static_cast<int32_t>(m_g7231->DecodeBuffer(io.inData, length, erased, io.outBuffer, capacity));
    return 0;
}
