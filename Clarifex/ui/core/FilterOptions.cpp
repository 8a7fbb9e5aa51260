/*
 * Carries the option sheet's numbers between the engine's parameter blocks and arrays of four
 * whose index matches the rows of the field tables. OptionValuesOf fills the arrays, FirstRefused
 * tests a page against its table, and ApplyFilterOptions sends the values to the engine and then
 * to the registry. The row order, both conversion functions and the arrays must therefore change
 * together.
 */
#include "Clarifex/ui/core/FilterOptions.h"

#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/core/RegistryObject.h"

namespace qarn::clarifex {

const std::array<OptionField, 4> kLinearFields{{
    {"MedianFilter", 1090, 1050, 1067, 3, 5, 2, 3},
    {"SmoothingConvolution1", 1093, 1053, 1068, 3, 5, 2, 3},
    {"Gaussian1", 1094, 1059, 1071, 3, 5, 2, 3},
    {"SharpeningConvolution1", 1091, 1055, 1069, 3, 5, 2, 3},
}};

// Some slider ids, such as 1067 and 1069, also stand in the linear table, so an id picks out a
// control only within its own page.
const std::array<OptionField, 4> kNoiseFields{{
    {"NumberofFrame", 1080, 1054, 1069, 3, 9, 2, 7},
    {"FilterMaskSize", 1081, 1056, 1066, 3, 5, 2, 3},
    {"SpatialThreshold", 1083, 1058, 1067, 7, 21, 1, 15},
    {"MotionThreshold", 1084, 1062, 1068, 15, 45, 1, 25},
}};

FilterOptionValues OptionValuesOf(const LinearParameters& linear, const NoiseParameters& noise,
                                  const ContrastParameters& contrast)
{
    FilterOptionValues values;
    values.linear = {linear.medianFilter, linear.convSmoothing, linear.gaussian, linear.convSharpenning};
    values.noise = {noise.numOfFrame, noise.maskSize, noise.spatialThreshold, noise.motionThreshold};
    values.contrast = contrast;
    return values;
}

void ToParameters(const FilterOptionValues& values, LinearParameters& linear, NoiseParameters& noise,
                  ContrastParameters& contrast)
{
    linear.medianFilter = values.linear[0];
    linear.convSmoothing = values.linear[1];
    linear.gaussian = values.linear[2];
    linear.convSharpenning = values.linear[3];
    noise.numOfFrame = values.noise[0];
    noise.maskSize = values.noise[1];
    noise.spatialThreshold = values.noise[2];
    noise.motionThreshold = values.noise[3];
    contrast = values.contrast;
}

std::array<int, 4> DefaultValues(const std::array<OptionField, 4>& fields)
{
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        values[i] = fields[i].defaultValue;
    return values;
}

// Both ends of a range are allowed, and the result is the row's index: noise values 7, 3, 15, 46
// give 3, because 46 passes the motion limit of 45.
std::optional<int> FirstRefused(const std::array<OptionField, 4>& fields, const std::array<int, 4>& values)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (values[i] < fields[i].low || values[i] > fields[i].high)
            return static_cast<int>(i);
    return std::nullopt;
}

void ApplyFilterOptions(const FilterOptionValues& values, CEnhanceEngine& engine, CwETCRegistryObject& registry)
{
    // Starting from the engine's current blocks keeps the linear members that ToParameters does
    // not assign; loading fresh blocks would overwrite them.
    LinearParameters linear = engine.Linear();
    NoiseParameters noise = engine.Noise();
    ContrastParameters contrast = engine.Contrast();
    ToParameters(values, linear, noise, contrast);
    engine.LoadLinearParameters(&linear);
    engine.LoadNoiseParameters(&noise);
    engine.LoadContrastParameters(&contrast);
    WriteParameters(registry, linear, noise, contrast);
}

} // namespace qarn::clarifex
