#pragma once

#include <cstdint>
#include <memory>

#include "Codecs/NorvatCodec/AudioDecoder/G7231Decoder.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

// The state of one audio stream, decoding by its codec index: 7 ADPCM,
// 8 mu-law, 10 G.723.1; other indices have no decoder.
class CAudioDecoder {
public:
    // `type` is the codec index of the stream's GUID. Throws std::bad_alloc
    // only; a G.723.1 decoder that cannot start fails at Decode.
    CAudioDecoder(int32_t type, const AudioFormatInfo& format);

    // 0 with io.outLength set, 1 for a type without a decoder, 2 for NULL
    // input data. io.outLength is the output capacity in bytes on the way in.
    int32_t Decode(AudioDecodeBuffer& io);

private:
    int32_t DecodeAdpcm(AudioDecodeBuffer& io, size_t capacity);
    int32_t DecodeMuLaw(AudioDecodeBuffer& io, size_t capacity);
    int32_t DecodeG7231(AudioDecodeBuffer& io, size_t capacity);

    const int32_t m_type;
    AudioFormatInfo m_format;
    int16_t m_predictor = 0;
    uint8_t m_stepIndex = 0;
    std::unique_ptr<G7231Decoder> m_g7231;
    bool m_g7231Ready = false;
};
