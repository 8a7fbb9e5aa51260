#pragma once

// What a playback site asks of its channel's video window. The display
// implements it (the decode, render and reverse-queue threads are the
// window's); tests fake it. Calls come from the user-interface thread except
// where a line says otherwise.

#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/state/PlayMode.h"
#include "Viewer/state/ViewServices.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qarn::engine {

// The frame supply the window's decoder pulls from, on the decode thread: the
// bytes of one frame copied into the buffer, 0 to end the decode session.
using FrameSupply = std::function<int(uint8_t* buffer, int capacity)>;

struct OverlayTexts {
    std::string time;
    std::string date;
    std::string daylight;
    std::string counter;
};

// Date and time of the picture last shown: the recording's date with its
// day-of-week byte, the picture's hour, minute and second.
struct ShownDate {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The printer's page a picture is printed on; the display's page derives
// from it.
class PrinterPage {
public:
    virtual ~PrinterPage() = default;
};

// A decoded picture that a panorama source's window hands on to another
// channel's window, with everything that came with it.
struct ForwardedPicture {
    std::shared_ptr<const std::vector<uint8_t>> planes; // Y, U, V one after the other
    int width = 0;
    int height = 0;
    SlotTime time = kNoSlotTime;
    OverlayTexts texts;
};

// The camera maker's decoder works behind the frames handed over: a window
// counts it as done with them once no picture came for this long.
inline constexpr uint64_t kMakerDecoderQuietMs = 300;

class IVideoWindow {
public:
    virtual ~IVideoWindow() = default;

    // Decoding.
    virtual bool StartDecoding(int streamKind, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
        FrameSupply supply) = 0;
    virtual void StopThreads(bool releasePicture) = 0;
    virtual void WaitThreads(bool releasePicture) = 0;
    virtual void ClearBuffer() = 0;
    // Decode thread: empties the codec's buffer; the next frame's details.
    virtual void ClearCodecBuffer() = 0;
    virtual void SetFrameInfo(SlotTime time, int display, int key, int seekMark) = 0;
    virtual void RaiseDecodePriority() = 0;
    virtual void ClearFirstFrameMarker() = 0;

    // Pacing state, read by the master clock on its thread.
    virtual void SetClockRef(std::atomic<SlotTime>* clock) = 0;
    virtual void SetReferenceTime(SlotTime time) = 0;
    virtual SlotTime GetPictureTime() const = 0;
    virtual bool HasFirstPicture() const = 0;

    // Pause, stepping and direction.
    virtual bool IsPaused() const = 0;
    virtual void SetPause(bool pause) = 0;
    virtual void PauseOrStep() = 0;
    virtual void SetBackwardMode(bool backward) = 0;

    // The reverse picture queues of backward play (also the decode thread).
    virtual void ResetReverseQueues() = 0;
    virtual bool ReverseQueuesEmpty() const = 0;
    virtual void SwapReverseQueues() = 0;
    // Decode thread: the window holds enough decoded pictures not yet drawn
    // (the maker's decoder runs ahead of the display): the supply waits.
    virtual bool HoldsSupplyBack() const { return false; }
    // Decode thread: pictures decoded and not yet shown, by a window that
    // decodes ahead of its display playing forwards; the frame supply lets
    // them be shown before it asks for the next file.
    virtual bool PicturesWaiting() const { return false; }

    // Texts, placement and look.
    virtual void SetOverlayTexts(const OverlayTexts& texts, SlotTime time) = 0;
    virtual void SetStreamInfo(int year, int month, int day, bool audioReady) = 0;
    virtual void SetTitleText(const std::string& title) = 0;
    virtual void SetOutOfUse(bool outOfUse) = 0;
    virtual void PlaceWindow(const ViewRect& rect) = 0;
    virtual ViewRect WindowRect() const = 0;
    // Repaints the window without erasing its background.
    virtual void Invalidate() = 0;
    // Under the draw lock: drops the picture a panorama source handed it
    // and repaints the whole window.
    virtual void RedrawWithoutForwardedPicture() = 0;
    virtual void SetCentered(bool zoomTool) = 0;
    // The window's rectangle on the screen, and a wheel step of zoom around
    // a point relative to the window.
    virtual ViewRect ScreenRect() const = 0;
    virtual void ZoomAtPoint(int step, int x, int y) = 0;
    // Prints the picture last shown with its date and time, the channel's
    // number (from 1) and the recording's title.
    virtual void PrintPicture(PrinterPage& page, const ShownDate& date, int channelNumber,
        const std::string& title) = 0;
    // Panorama: draws a picture of the panorama source channel.
    virtual void ShowForwardedPicture(const ForwardedPicture& picture) = 0;
};

// What a site asks of its point-of-sale window (the companion XML files).
class IPosWindow {
public:
    virtual ~IPosWindow() = default;
    // The window shows this channel's point-of-sale file.
    virtual bool ShowsChannel(int channel) const = 0;
    // Places the window over the rectangle, opens the file for the channel
    // and brings it to the top; false when the file does not open.
    virtual bool OpenFile(const std::string& path, int channel, const ViewRect& over,
        std::atomic<SlotTime>* clock) = 0;
    virtual void StopReader() = 0;
    // The site's play mode changed (14 to 19): the reader plays forwards or
    // backwards, steps, or moves to the next or previous transaction.
    virtual void SetMode(PlayMode mode) = 0;
    virtual bool HasFirstPicture() const = 0;
    virtual SlotTime GetItemTime() const = 0;

    // The reader thread: paused (it holds its line) or running, and its
    // priority.
    virtual void PauseReader(bool pause) = 0;
    virtual void RaiseReaderPriority() = 0;
    // Set once the reader ran past the last line playing forwards; every
    // seek, play or step clears it.
    virtual bool IsAtEnd() const = 0;
    virtual void ClearAtEnd() = 0;
    // Moves the selection to the line of the time.
    virtual void SeekTo(uint32_t time) = 0;
};

} // namespace qarn::engine
