/*
 * Checks the filter options apart from the sheet that shows them: the default values, the range
 * check and the step that stores accepted values. The field tables drive the first two, with four
 * values per group in field order. The last test fills the options from a live engine, changes two
 * groups, applies them, and reads the result back from the engine and from the registry.
 */
#include "Clarifex/ui/core/FilterOptions.h"

#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/core/RegistryObject.h"
#include "Platform/KeyStore.h"

#include <gtest/gtest.h>

#include <map>

using namespace qarn::clarifex;

TEST(ClarifexFilterOptions, DefaultButtons)
{
    EXPECT_EQ(DefaultValues(kLinearFields), (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(DefaultValues(kNoiseFields), (std::array<int, 4>{7, 3, 15, 25}));
}

TEST(ClarifexFilterOptions, OutOfRangeValuesAreRefused)
{
    struct Case {
        const std::array<OptionField, 4>* fields;
        std::array<int, 4> values;
        std::optional<int> refused;
    };
    // Values just inside and just outside the limits sit side by side: a linear 5 passes and 6 is
    // refused, a noise 9 passes and 10 is refused. The last row breaks fields 1, 2 and 3 at once
    // and expects 1, so the lowest index is reported.
    const Case cases[] = {
        {&kLinearFields, {3, 5, 4, 3}, std::nullopt},
        {&kLinearFields, {2, 3, 3, 3}, 0},
        {&kLinearFields, {3, 3, 3, 6}, 3},
        {&kNoiseFields, {3, 3, 7, 15}, std::nullopt},
        {&kNoiseFields, {9, 5, 21, 45}, std::nullopt},
        {&kNoiseFields, {10, 3, 15, 25}, 0},
        {&kNoiseFields, {7, 3, 6, 25}, 2},
        {&kNoiseFields, {7, 3, 15, 46}, 3},
        {&kNoiseFields, {7, 6, 22, 46}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstRefused(*c.fields, c.values), c.refused);
}

TEST(ClarifexFilterOptions, OkWritesElevenValues)
{
    IplLibrary library;
    CEnhanceEngine engine(library);
    const LinearParameters linear;
    const NoiseParameters noise;
    const ContrastParameters contrast;
    engine.Create(8, 8, &linear, &noise, &contrast);

    FilterOptionValues values = OptionValuesOf(engine.Linear(), engine.Noise(), engine.Contrast());
    values.linear = {5, 4, 3, 5};
    values.noise = {9, 5, 21, 45};
    CwETCRegistryObject registry;
    ApplyFilterOptions(values, engine, registry);

    EXPECT_EQ(engine.Linear().medianFilter, 5);
    EXPECT_EQ(engine.Linear().convSmoothing, 4);
    EXPECT_EQ(engine.Linear().gaussian, 3);
    EXPECT_EQ(engine.Linear().convSharpenning, 5);
    // The options list the spatial threshold (21) before the motion one (45); the engine's struct
    // takes them the other way round.
    EXPECT_EQ(engine.Noise(), (NoiseParameters{9, 5, 45, 21}));
    EXPECT_EQ(engine.Contrast(), contrast);

    // Gain, MaxGain and MinGain were left alone above but are still written.
    const std::map<std::string, std::uint32_t> expected{
        {"MedianFilter", 5},  {"ConvSmoothing", 4},     {"ConvSharpenning", 5}, {"Gaussian", 3},
        {"NumOfFrame", 9},    {"MaskSize", 5},          {"SpatialThreshold", 21}, {"MotionThreshold", 45},
        {"Gain", 4},          {"MaxGain", 35},          {"MinGain", 28},
    };
    CwETCRegistryObject reader;
    ASSERT_EQ(reader.OpenKey(qarn::platform::Hive::CurrentUser, kSettingsKey, false), 2);
    for (const auto& [name, value] : expected) {
        std::uint32_t read = 0;
        EXPECT_TRUE(reader.GetDword(name, &read)) << name;
        EXPECT_EQ(read, value) << name;
    }
    std::uint32_t laplacian = 0;
    EXPECT_FALSE(reader.GetDword("Laplacian", &laplacian));
}
