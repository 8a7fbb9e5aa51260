#pragma once
// Decoding sessions through NorvatCodec's exported functions.

#include "Trovix/engine/SearchDecoder.h"

namespace qarn::trovix {

class NorvatSearchDecoderFactory : public ISearchDecoderFactory {
public:
    std::unique_ptr<ISearchDecoder> Create(const qsf::Guid& guid) override;
};

} // namespace qarn::trovix
