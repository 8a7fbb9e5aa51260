/*
 * Checks CRanmar against a known sequence, its seed reduction, and the link between Next32 and
 * Uniform. Generators with equal seeds are drawn in step, since each draw advances the state.
 */
#include "Viewer/common/Ranmar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Ranmar, PublishedTestSequence)
{
    CRanmar generator(9373u * 65536u + 1802u);
    for (int i = 0; i < 20000; ++i)
        generator.Uniform();
    const double expected[] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
    // Scaling by 2^24 turns the draws into whole numbers, so exact comparison works.
    for (double value : expected)
        EXPECT_EQ(generator.Uniform() * 4096.0 * 4096.0, value);
}

TEST(Ranmar, OversizedSeedHalvesAreReduced)
{
    // The low half wraps at 31329: 40000 - 31329 = 8671.
    CRanmar reduced(5u * 65536u + 40000u);
    CRanmar plain(5u * 65536u + 8671u);
    CRanmar highReduced(40000u * 65536u + 7u);
    CRanmar highPlain((40000u - 30082u) * 65536u + 7u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(reduced.Uniform(), plain.Uniform());
        EXPECT_EQ(highReduced.Uniform(), highPlain.Uniform());
    }
}

TEST(Ranmar, Next32AddsAtMostAByteOfHashToTheScaledDraw)
{
    CRanmar a(12345);
    CRanmar b(12345);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t scaled = static_cast<uint32_t>(static_cast<uint64_t>(a.Uniform() * 4294967295.0));
        const uint32_t drawn = b.Next32();
        // Unsigned subtraction stays right even if adding the hash byte wraps past 2^32.
        EXPECT_LE(static_cast<uint32_t>(drawn - scaled), 255u);
    }
}

} // namespace
