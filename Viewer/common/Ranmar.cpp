/*
 * Generates uniform doubles by combining a lagged difference over a table of 97 values with a
 * simple arithmetic sequence. Seed must fill the table and reset the sequence before a draw, which
 * both constructors see to. Each Uniform call advances this state, and Next32 turns one such draw
 * into an integer.
 */
#include "Viewer/common/Ranmar.h"

#include <cstring>
#include <ctime>
#include <sys/statvfs.h>

void CRanmar::Seed(uint32_t seed)
{
    int ij = static_cast<int>(seed & 0xFFFF);
    int kl = static_cast<int>(seed >> 16);
    if (ij > 31328)
        ij %= 31329;
    if (kl > 30081)
        kl %= 30082;

    // Splits the two halves into four small start values: ij 1802 and kl 9373 give i = 12, j = 34,
    // k = 56 and l = 78.
    int i = (ij / 177) % 177 + 2;
    int j = ij % 177 + 2;
    int k = (kl / 169) % 178 + 1;
    int l = kl % 169;
    // Each value is assembled from 24 generated bits, highest first, so it is an exact multiple of
    // 2^-24 below 1.
    for (double& value : m_u) {
        double sum = 0.0;
        double bit = 0.5;
        for (int n = 0; n < 24; ++n) {
            const int m = ((i * j) % 179) * k % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32)
                sum += bit;
            bit *= 0.5;
        }
        value = sum;
    }
    m_c = 362436.0 / 16777216.0;
    m_cd = 7654321.0 / 16777216.0;
    m_cm = 16777213.0 / 16777216.0;
    m_i = 96;
    m_j = 32;
}

double CRanmar::Uniform()
{
    double u = m_u[m_i] - m_u[m_j];
    if (u < 0.0)
        u += 1.0;
    m_u[m_i] = u;
    // Both indexes step down together and wrap at 0, which keeps their distance in the ring of 97
    // constant.
    if (--m_i < 0)
        m_i = 96;
    if (--m_j < 0)
        m_j = 96;
    m_c -= m_cd;
    if (m_c < 0.0)
        m_c += m_cm;
    u -= m_c;
    if (u < 0.0)
        u += 1.0;
    return u;
}

uint32_t CRanmar::Next32()
{
    const double v = Uniform() * 4294967295.0;
    const uint32_t n = static_cast<uint32_t>(static_cast<uint64_t>(v));
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);

    // The ELF symbol hash over the double's bytes, lowest byte first.
    uint32_t h = n;
    for (int b = 0; b < 8; ++b) {
        h = (h << 4) + static_cast<uint8_t>(bits >> (8 * b));
        // Folds the top four bits back in lower down and clears them, so h stays below 2^28 after
        // each byte.
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    // Adds 0 to 255 taken from the hash; the sum wraps modulo 2^32.
    return n + ((h >> 5) & 255);
}

namespace {

uint32_t MillisecondsSinceStart()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

void CRanmar::AutoSeed()
{
    const uint32_t high = MillisecondsSinceStart() & 0xFFFF;
    uint32_t low = 0;
    struct statvfs disk{};
    if (statvfs(".", &disk) == 0) {
        low = (static_cast<uint32_t>(disk.f_bfree) ^ MillisecondsSinceStart()) & 0xFFFF;
    } else {
        // Without disk figures the low half comes from the wall clock's milliseconds and seconds.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const uint32_t millisecond = static_cast<uint32_t>(now.tv_nsec / 1000000);
        const uint32_t second = static_cast<uint32_t>(now.tv_sec % 60);
        low = ((millisecond & 255) << 8) | (((millisecond >> 8) + second) & 255);
    }
    Seed(high << 16 | low);
}

uint32_t DrawRandomSeed()
{
    CRanmar generator;
    return generator.Next32();
}
