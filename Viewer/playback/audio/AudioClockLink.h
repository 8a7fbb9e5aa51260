#pragma once
// Where the sound output writes the time the listener is hearing: the site's
// audio time, written only while the site's enable word is non-zero.

#include <atomic>
#include <cstdint>

struct AudioClockLink {
    std::atomic<uint32_t>* audioTime = nullptr;
    const std::atomic<uint32_t>* enabled = nullptr;

    bool IsEnabled() const { return audioTime && enabled && enabled->load() != 0; }
};
