#pragma once

#include <array>
#include <cstdint>

namespace qarn::clarifex {

class CwETCRegistryObject;

// The filter parameters the option sheet edits and the settings keep.
struct LinearParameters {
    std::array<std::int32_t, 2> reserved{};
    std::int32_t medianFilter = 3;
    std::int32_t convSmoothing = 3;
    std::int32_t convSharpenning = 3;
    std::int32_t laplacian = 3; // kept and passed round; no filter reads it
    std::int32_t gaussian = 3;

    bool operator==(const LinearParameters&) const = default;
};

struct NoiseParameters {
    std::int32_t numOfFrame = 7;
    std::int32_t maskSize = 3;
    std::int32_t motionThreshold = 25;
    std::int32_t spatialThreshold = 15;

    bool operator==(const NoiseParameters&) const = default;
};

// Stored in tenths.
struct ContrastParameters {
    double gain = 0.4;
    double minGain = 2.8;
    double maxGain = 3.5;

    bool operator==(const ContrastParameters&) const = default;
};

// Each reader opens (creating) the settings key of the current user and
// overwrites the fields whose values it can read; the others keep what
// they hold.
void ReadLinearParameters(CwETCRegistryObject& registry, LinearParameters& parameters);
void ReadNoiseParameters(CwETCRegistryObject& registry, NoiseParameters& parameters);
void ReadContrastParameters(CwETCRegistryObject& registry, ContrastParameters& parameters);

// What the option sheet's OK writes (never "Laplacian"; gains as tenths,
// truncated).
void WriteParameters(CwETCRegistryObject& registry, const LinearParameters& linear, const NoiseParameters& noise,
                     const ContrastParameters& contrast);

} // namespace qarn::clarifex
