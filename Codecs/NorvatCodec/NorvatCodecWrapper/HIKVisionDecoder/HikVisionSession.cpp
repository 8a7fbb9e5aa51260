/*
 * Makes a camera session that the caller owns; the GUID does not affect it.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/IH264Decoder.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HikVisionSessionFactory.h"

std::unique_ptr<NorvatBaseCodec> CreateHikVisionSession(const NorvatCodecGuid&)
{
    return std::make_unique<IH264Decoder>();
}
