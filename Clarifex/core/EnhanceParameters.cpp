/*
 * Moves the filter parameters between the registry's current-user hive and the three parameter
 * blocks. The readers change a field only when its value is found, so what the block held before
 * the call serves as the default. Contrast gains are doubles in memory and whole tenths in the
 * registry; the other settings are stored as plain integers.
 */
#include "Clarifex/core/EnhanceParameters.h"

#include "Clarifex/core/RegistryObject.h"

namespace qarn::clarifex {

namespace {

// Ties a registry value name to the field it fills; the field must stay alive for the whole
// ReadInts call.
struct IntSetting {
    const char* name;
    std::int32_t* field;
};

void ReadInts(CwETCRegistryObject& registry, const char* key, std::initializer_list<IntSetting> settings)
{
    registry.OpenKey(platform::Hive::CurrentUser, key, true);
    for (const IntSetting& setting : settings) {
        // Starts from the field's present value and is copied back only on success. The casts
        // carry negative numbers through the unsigned registry type and back.
        auto value = static_cast<std::uint32_t>(*setting.field);
        if (registry.GetDword(setting.name, &value))
            *setting.field = static_cast<std::int32_t>(value);
    }
    registry.CloseKey();
}

} // namespace

void ReadLinearParameters(CwETCRegistryObject& registry, LinearParameters& p)
{
    ReadInts(registry, kSettingsKey,
             {{"MedianFilter", &p.medianFilter},
              {"ConvSmoothing", &p.convSmoothing},
              {"ConvSharpenning", &p.convSharpenning},
              {"Laplacian", &p.laplacian},
              {"Gaussian", &p.gaussian}});
}

void ReadNoiseParameters(CwETCRegistryObject& registry, NoiseParameters& p)
{
    ReadInts(registry, kSettingsKey,
             {{"NumOfFrame", &p.numOfFrame},
              {"MaskSize", &p.maskSize},
              {"MotionThreshold", &p.motionThreshold},
              {"SpatialThreshold", &p.spatialThreshold}});
}

void ReadContrastParameters(CwETCRegistryObject& registry, ContrastParameters& p)
{
    struct Tenths {
        const char* name;
        double* field;
    };
    registry.OpenKey(platform::Hive::CurrentUser, kSettingsKeyNoSlash, true);
    for (const Tenths& setting : {Tenths{"Gain", &p.gain}, Tenths{"MinGain", &p.minGain},
                                  Tenths{"MaxGain", &p.maxGain}}) {
        std::uint32_t value = 0;
        // A stored 15 becomes a gain of 1.5. Going through a signed integer first keeps negative
        // values negative.
        if (registry.GetDword(setting.name, &value))
            *setting.field = static_cast<std::int32_t>(value) * 0.1;
    }
    registry.CloseKey();
}

void WriteParameters(CwETCRegistryObject& registry, const LinearParameters& linear, const NoiseParameters& noise,
                     const ContrastParameters& contrast)
{
    // Without an open key nothing is written, and the caller is not told.
    if (!registry.OpenKey(platform::Hive::CurrentUser, kSettingsKey, true))
        return;
    // Cuts the fraction off, then goes through a signed integer because converting a negative
    // double directly to an unsigned type is undefined.
    const auto dword = [](double value) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(value)); };
    registry.SetDword("MedianFilter", dword(linear.medianFilter));
    registry.SetDword("ConvSmoothing", dword(linear.convSmoothing));
    registry.SetDword("ConvSharpenning", dword(linear.convSharpenning));
    registry.SetDword("Gaussian", dword(linear.gaussian));
    registry.SetDword("NumOfFrame", dword(noise.numOfFrame));
    registry.SetDword("MaskSize", dword(noise.maskSize));
    registry.SetDword("SpatialThreshold", dword(noise.spatialThreshold));
    registry.SetDword("MotionThreshold", dword(noise.motionThreshold));
    // Gains are stored in tenths, matching the 0.1 factor in ReadContrastParameters: 1.5 is stored
    // as 15, while 1.25 is cut to 12 and reads back as about 1.2.
    registry.SetDword("Gain", dword(contrast.gain * 10));
    registry.SetDword("MaxGain", dword(contrast.maxGain * 10));
    registry.SetDword("MinGain", dword(contrast.minGain * 10));
    registry.CloseKey();
}

} // namespace qarn::clarifex
