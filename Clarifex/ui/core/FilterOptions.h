#pragma once
// The values of the filter option sheet: its two shown pages (linear filter
// mask sizes, adaptive noise filter) and the contrast page it fills and
// reads back without showing, with their ranges and defaults, and what OK
// does with them.

#include "Clarifex/core/EnhanceParameters.h"

#include <array>
#include <optional>
#include <string_view>

namespace qarn::clarifex {

class CEnhanceEngine;

// One whole-number value of a page: its edit and slider, range, the slider's
// arrow step and its label's skin key.
struct OptionField {
    std::string_view labelKey;
    int labelId;
    int editId;
    int sliderId;
    int low;
    int high;
    int lineSize;
    int defaultValue;
};

// Median, smoothing, Gaussian, sharpening (the page's order).
extern const std::array<OptionField, 4> kLinearFields;
// Frames, mask size, spatial threshold, motion threshold.
extern const std::array<OptionField, 4> kNoiseFields;

struct FilterOptionValues {
    std::array<int, 4> linear{};
    std::array<int, 4> noise{};
    ContrastParameters contrast;
    bool operator==(const FilterOptionValues&) const = default;
};

FilterOptionValues OptionValuesOf(const LinearParameters& linear, const NoiseParameters& noise,
                                  const ContrastParameters& contrast);
// The page values back in the engine's blocks; `linear` keeps its reserved
// and Laplacian slots.
void ToParameters(const FilterOptionValues& values, LinearParameters& linear, NoiseParameters& noise,
                  ContrastParameters& contrast);

// What a page's Default button sets.
std::array<int, 4> DefaultValues(const std::array<OptionField, 4>& fields);
// The first value outside its field's range; none when all fit.
std::optional<int> FirstRefused(const std::array<OptionField, 4>& fields, const std::array<int, 4>& values);

// OK: the three blocks go to the engine, the eleven values to the settings.
void ApplyFilterOptions(const FilterOptionValues& values, CEnhanceEngine& engine, CwETCRegistryObject& registry);

} // namespace qarn::clarifex
