/*
 * Checks how the enhancement settings travel between the registry and the parameter structures.
 * Tests put values in through the KeyStore or WriteParameters, and read them back through
 * ReadLinearParameters or a newly created CEnhanceEngine. They share one key under the current
 * user, which the fixture deletes before and after each test so that no value carries over.
 */
#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/core/EnhanceParameters.h"
#include "Clarifex/core/RegistryObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using namespace qarn::clarifex;
using qarn::platform::Hive;
using qarn::platform::KeyStore;
using qarn::platform::Value;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { store.DeleteKey(kSettingsKeyNoSlash); }
    void TearDown() override { store.DeleteKey(kSettingsKeyNoSlash); }

    KeyStore store{Hive::CurrentUser};
};

TEST_F(SettingsTest, WithNoKeyTheEngineCreatesItAndTakesTheDefaults)
{
    ASSERT_FALSE(store.KeyExists(kSettingsKey));
    IplLibrary missing;
    CEnhanceEngine engine(missing);
    EXPECT_EQ(engine.Create(8, 8, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(store.KeyExists(kSettingsKey));
    EXPECT_EQ(engine.Linear(), LinearParameters{});
    EXPECT_EQ(engine.Noise(), NoiseParameters{});
    EXPECT_EQ(engine.Contrast(), ContrastParameters{});
    // The comparisons above would follow a changed default, as both sides take it from the same
    // structure. These two literals pin actual values.
    EXPECT_EQ(engine.Noise().numOfFrame, 7);
    EXPECT_DOUBLE_EQ(engine.Contrast().maxGain, 3.5);
}

struct StoredCase {
    const char* what;
    Value stored;
    std::optional<std::uint32_t> read; // empty: counts as missing, the default 3 stays
};

// Bytes are read with the lowest first: "abc" and its zero are 61 62 63 00, giving 0x00636261. Two
// bytes replace just the low half of the default 3, whose upper half is already zero, so the
// result is 5.
const StoredCase kStored[] = {
    {"a DWORD", Value::FromDword(9), 9},
    {"a 3-character text with its zero", Value::FromString("abc"), 0x00636261},
    {"a 4-character text is 5 bytes", Value::FromString("abcd"), std::nullopt},
    {"two bytes over the default's low end", Value::FromBinary("\x05\x00", 2), 5},
    {"five bytes", Value::FromBinary("\x01\x02\x03\x04\x05", 5), std::nullopt},
};

TEST_F(SettingsTest, UpToFourBytesOfAnyTypeReadAsANumber)
{
    for (const StoredCase& c : kStored) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store.SetValue(kSettingsKey, "MedianFilter", c.stored));
        CwETCRegistryObject registry;
        // A fresh structure for each case brings back the default 3, which a value that counts as
        // missing must leave untouched.
        LinearParameters linear;
        ReadLinearParameters(registry, linear);
        EXPECT_EQ(static_cast<std::uint32_t>(linear.medianFilter), c.read.value_or(3));
        EXPECT_EQ(linear.convSmoothing, 3);
    }
}

TEST_F(SettingsTest, OpeningCreatesOrFindsTheKeyWithEitherSpelling)
{
    CwETCRegistryObject registry;
    // The result tells what happened: 0 for not opened, 1 for created and 2 for found. The later
    // opens use the other spelling and still find the key just created.
    EXPECT_EQ(registry.OpenKey(Hive::CurrentUser, kSettingsKey, false), 0);
    EXPECT_FALSE(registry.IsOpen());
    std::uint32_t untouched = 77;
    EXPECT_FALSE(registry.GetDword("Gain", &untouched));
    EXPECT_FALSE(registry.SetDword("Gain", 1));
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(registry.OpenKey(Hive::CurrentUser, kSettingsKey, true), 1);
    EXPECT_EQ(registry.OpenKey(Hive::CurrentUser, kSettingsKeyNoSlash, true), 2);
    EXPECT_EQ(registry.OpenKey(Hive::CurrentUser, kSettingsKeyNoSlash, false), 2);
    EXPECT_EQ(registry.CloseKey(), 1);
}

TEST_F(SettingsTest, OptionSheetValuesGoBackAsTenthsAndComeBack)
{
    LinearParameters linear;
    linear.medianFilter = 5;
    linear.laplacian = 9;
    NoiseParameters noise;
    noise.spatialThreshold = 40;
    ContrastParameters contrast{0.7, 2.0, 4.2};
    CwETCRegistryObject registry;
    WriteParameters(registry, linear, noise, contrast);
    // Gains are stored as whole tenths, so 0.7 becomes 7 and 4.2 becomes 42.
    EXPECT_EQ(store.GetDword(kSettingsKey, "Gain"), 7u);
    EXPECT_EQ(store.GetDword(kSettingsKey, "MaxGain"), 42u);
    EXPECT_FALSE(store.GetValue(kSettingsKey, "Laplacian")) << "never written";

    IplLibrary missing;
    // A new engine has only the registry to read from, so these values have made the full round
    // trip. The 9 set for laplacian was not stored and comes back as the default 3.
    CEnhanceEngine engine(missing);
    ASSERT_EQ(engine.Create(8, 8, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(engine.Linear().medianFilter, 5);
    EXPECT_EQ(engine.Linear().laplacian, 3);
    EXPECT_EQ(engine.Noise().spatialThreshold, 40);
    EXPECT_DOUBLE_EQ(engine.Contrast().gain, 0.7);
    EXPECT_DOUBLE_EQ(engine.Contrast().minGain, 2.0);
    EXPECT_DOUBLE_EQ(engine.Contrast().maxGain, 4.2);
}

} // namespace
