#pragma once

// PlayState: the play-state record. The playback engine owns the one
// instance and hands its address to every playback site, file source and video
// window; it outlives them all. Its plain integers are read and written
// without a lock, as the playback paths always have; fields that threads
// share are atomics so that no access is a data race.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Viewer/state/ImageAdjustParams.h"
#include "Viewer/state/PlayMode.h"
#include "Viewer/state/SourcePlayState.h"

// The file source's part (the entry-change mark) is the base.
struct PlayState : SourcePlayState {
    uint32_t processorMhz = 0;
    std::atomic<int32_t> playMode{kPlayPause};
    std::atomic<int32_t> screenMode{1};
    std::atomic<int32_t> speed{0};
    std::atomic<int32_t> makerH264{0};
    std::atomic<int32_t> reverseRead{0};

    std::atomic<int32_t> panorama{0};
    std::atomic<int32_t> panoramaChannel{-1};
    std::mutex panoramaLock;

    // The latest open request.
    int32_t year = -1;
    int32_t month = -1;
    int32_t day = -1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t repeatedHour = 0;

    int32_t skinDialogCount = 0;
    int32_t nativeSize = 1;
    int32_t fixedLayout = 0;
    int32_t windowZoom = 1;
    int32_t drawingOption = 1;
    std::atomic<int32_t> inputLocked{0};
    std::atomic<int32_t> capture{0};

    // Accepted-password cache of the sites.
    int32_t nextVideoSlot = 0;
    int32_t nextAudioSlot = 0;
    std::array<uint32_t, 5> videoDigests{0x01010101, 0x01010101, 0x01010101, 0x01010101, 0x01010101};
    std::array<uint32_t, 5> audioDigests{0x01010101, 0x01010101, 0x01010101, 0x01010101, 0x01010101};
    std::vector<std::string> videoPasswords;

    std::array<ImageAdjustParams, 32> imageAdjust{};
};
