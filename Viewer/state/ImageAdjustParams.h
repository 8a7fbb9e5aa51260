#pragma once

#include <cstdint>

// The picture adjustments of one channel: brightness and contrast in percent,
// then six on/off filters. The image-adjust dialog writes them, the picture
// adjustment applies them.
struct ImageAdjustParams {
    int32_t brightness = 100;
    int32_t contrast = 100;
    int32_t blur = 0;
    int32_t smooth = 0;
    int32_t sharpen = 0;
    int32_t grey = 0;
    int32_t equalize = 0;
    int32_t fixedFilter = 0;

    // Anything other than the defaults.
    bool IsActive() const
    {
        return brightness != 100 || contrast != 100 || blur || smooth || sharpen || grey || equalize || fixedFilter;
    }
};
