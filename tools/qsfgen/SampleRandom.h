#pragma once
// The generator's random numbers: splitmix64, the same on every machine, so
// an archive is fully determined by its seed.

#include <cstdint>

namespace qsfgen {

class SampleRandom {
public:
    explicit SampleRandom(uint64_t seed) : m_state(seed) { }

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number from `low` to `high`, both included.
    int Between(int low, int high)
    {
        return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
    }

private:
    uint64_t m_state;
};

} // namespace qsfgen
