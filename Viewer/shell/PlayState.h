#pragma once

// PlayState: the view's process-wide play-state record. The view builds it
// once and hands its address to every playback site, file source and video
// window; it outlives them all. Its plain integers are read and written
// without a lock, as the playback paths always have; fields that threads
// share are atomics so that no access is a data race.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Play modes.
enum PlayMode : int32_t {
    kPlayPause = 13,
    kPlayForward = 14,
    kPlayBackward = 15,
    kPlayFastForward = 16,
    kPlayFastBackward = 17,
    kPlayStepForward = 18,
    kPlayStepBackward = 19,
};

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

struct PlayState {
    uint32_t processorMhz = 0;
    std::atomic<int32_t> playMode{kPlayPause};
    std::atomic<int32_t> screenMode{1};
    std::atomic<int32_t> speed{0};
    std::atomic<int32_t> makerH264{0};
    std::atomic<int32_t> reverseRead{0};
    // The file source's backward reader writes 0 each time it moves to an
    // earlier index entry; the render thread clears it too.
    std::atomic<int32_t> entryChange{0};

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
