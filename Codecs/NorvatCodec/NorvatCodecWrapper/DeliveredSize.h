#pragma once

#include <cstdint>

// Picture size a session delivers for a source of width × height: with
// downscaling asked for and a source above 720 × 576 it is capped at
// 704 × 576, otherwise it is the source size.
struct DeliveredSize {
    int32_t width;
    int32_t height;
    bool downscaled;
};

DeliveredSize ComputeDeliveredSize(int32_t width, int32_t height, int32_t downscale);
