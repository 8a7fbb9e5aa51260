#include "Codecs/NorvatCodec/NorvatCodecWrapper/HikVisionSessionFactory.h"

// Built when the camera maker's decoder path is not part of the library.
std::unique_ptr<NorvatBaseCodec> CreateHikVisionSession(const NorvatCodecGuid&)
{
    return nullptr;
}
