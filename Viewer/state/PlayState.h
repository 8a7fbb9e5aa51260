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

    // What the view keeps here for the sites, the video windows and the
    // dialogs. makerH264 is the H.264 stream flag and reverseRead the
    // re-seek-on-forward mark of the backward step and backward play.
    int32_t nBufTime = 4;
    // Time of day in milliseconds of the last go-to request; the render
    // threads and the time line update it.
    std::atomic<int32_t> nTimeMs{-1};
    // One past the last channel index of the group on screen.
    std::atomic<int32_t> nShownEnd{0};
    // Formats of the on-screen date and time. Set once at start-up, before
    // any site or video window exists, and never changed afterwards.
    std::string strTimeFormat;
    std::string strDateFormat;
    // Date and time values a site writes when it opens a recording.
    std::array<int32_t, 7> lastOpened{-1, -1, -1, 0, 0, 0, 0};
    // Volume 0..10000 of the selected channel, -1 when muted.
    std::atomic<int32_t> nVolume{10000};
    // 1 when recordings are looked for on removable and CD drives too.
    std::atomic<int32_t> bSearchAllDrives{0};
    std::array<int32_t, 32> printChannels{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t nPrintCount = 0;
    // The last processor-use sample in percent.
    std::atomic<int32_t> nCpuUse{0};
    // 1 while the backup dialog is open; the video windows read it.
    std::atomic<int32_t> bBackupOpen{0};
    // Copy of the view's skin flag.
    std::atomic<int32_t> bSkin{0};
    // 1-way layout style, read by the sites when they open.
    std::atomic<int32_t> bOneChannelStyle{1};
    // The sites' audio synchronisation.
    std::atomic<int32_t> nAudioSync1{0};
    std::atomic<int32_t> nAudioSync2{0};
};
