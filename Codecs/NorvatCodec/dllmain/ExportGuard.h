#pragma once

#include <cstdint>
#include <memory>

// Runs the body of a C export so that no exception leaves the library: a
// result export answers 1, a creating export NULL.
template <typename Body>
int32_t GuardedResult(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return 1;
    }
}

template <typename Body>
auto GuardedCreate(Body&& body) noexcept -> decltype(body().release())
{
    try {
        return body().release();
    } catch (...) {
        return nullptr;
    }
}
