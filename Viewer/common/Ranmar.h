#pragma once

#include <cstdint>

// The universal random generator of Marsaglia and Zaman (RANMAR), which draws
// the initial key value of a new AES cipher object.
class CRanmar {
public:
    CRanmar() { AutoSeed(); }
    explicit CRanmar(uint32_t seed) { Seed(seed); }

    // Low 16 bits: ij (reduced modulo 31329 above 31328); high 16 bits: kl
    // (reduced modulo 30082 above 30081).
    void Seed(uint32_t seed);

    // Seeds from the time since start and the free space of the current folder.
    void AutoSeed();

    // A double in [0, 1).
    double Uniform();

    // A 32-bit value made from one uniform draw.
    uint32_t Next32();
    uint32_t Next32Shifted9() { return Next32() >> 9; }
    uint32_t Next32Shifted17() { return Next32() >> 17; }
    float UniformFloat() { return static_cast<float>(Uniform()); }

private:
    double m_u[97];
    double m_c = 0;
    double m_cd = 0;
    double m_cm = 0;
    int m_i = 96;
    int m_j = 32;
};

// One 32-bit value from a freshly auto-seeded generator.
uint32_t DrawRandomSeed();
