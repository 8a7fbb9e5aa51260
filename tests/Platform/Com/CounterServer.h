#pragma once
// The interface of the small server the activation tests load: a counter
// behind a dual interface, whose Add reads a by-reference block.

#include "Platform/Com/ComTypes.h"

namespace comtest {

using namespace qarn::com;

inline constexpr Guid kCounterClass{0x6B1D2C3A, 0x1111, 0x4A2B, {0x90, 1, 2, 3, 4, 5, 6, 7}};
// The counter also answers for the class of the server table's first row,
// so that the table's fallback can load it in place of that server.
inline constexpr Guid kTableRowClass{0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}};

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
