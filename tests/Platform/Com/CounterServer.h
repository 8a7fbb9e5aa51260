#pragma once
// The interface of the small server the activation tests load: a counter
// behind a dual interface, whose Add reads a by-reference block.

#include "Platform/Com/ComTypes.h"

namespace comtest {

using namespace qarn::com;

inline constexpr Guid kCounterClass{0x6B1D2C3A, 0x1111, 0x4A2B, {0x90, 1, 2, 3, 4, 5, 6, 7}};

struct AddBlock {
    int32_t amount = 0;
};

class ICounter : public IDispatch {
public:
    static constexpr Guid kIid{0x6B1D2C3B, 0x2222, 0x4A2B, {0x90, 1, 2, 3, 4, 5, 6, 8}};
    virtual HRESULT Add(Variant block) = 0; // slot 7
    virtual HRESULT Total(int32_t* out) = 0; // slot 8

protected:
    ~ICounter() = default;
};

} // namespace comtest
