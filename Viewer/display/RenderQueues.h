#pragma once

#include "Viewer/display/PictureSlot.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// What the render queues ask of the window they serve.
class RenderQueueOwner {
public:
    // Set while the channel plays or steps backwards.
    virtual bool IsPlayingBackward() const = 0;
    // Set while the window must not draw.
    virtual bool IsDrawingSuspended() const = 0;

protected:
    ~RenderQueueOwner() = default;
};

// Draws one picture: the planes, 0, the picture's value and the owner.
using RenderQueueCallback = void (*)(YuvPlanes* planes, int reserved, int value, RenderQueueOwner* owner);

// Decoded pictures of backward play on their way to the display. The decode
// thread stores pictures, in forward order, into the write set of four
// slots; a worker thread takes them from the read set highest slot first and
// hands them to the drawing callback, with no lock held, so each set reaches
// the display in reverse order. The two sets change roles only while the read
// set is empty. One lock guards the sets, their counts and the flags; waits
// sleep on a condition variable that every change wakes. The owner's flags
// are the window's own: it calls OwnerChanged when it flips them, and waits
// look at them again every 30 ms in any case.
class RenderQueues {
public:
    RenderQueues() = default;
    // Stops the worker and joins it.
    ~RenderQueues();
    RenderQueues(const RenderQueues&) = delete;
    RenderQueues& operator=(const RenderQueues&) = delete;

    // Starts the worker (joining one that was stopped but not waited for).
    void Start(RenderQueueOwner* owner, RenderQueueCallback callback);

    // Decode thread: stores a picture when `store` is set and the channel
    // plays backwards; a full write set, `publishNow`, a picture not to be
    // stored or one whose value is below the last stored one's hands the
    // write set over once the read set is empty. Waits give
    // up, dropping the picture, when the queues stop or reset or backward
    // play ends.
    void Push(const YuvPlanes& planes, int width, int height, int value, int store, int publishNow);

    // Hands the write set over when the read set is empty and the write set not.
    void Swap();
    // 1 when no picture is queued and none is on its way to the display.
    int IsEmpty() const;
    // Drops every queued picture; a producer waiting at the time gives up.
    void Reset();
    // Asks the worker to end, drops the pictures; does not wait.
    void Stop();
    // Asks the worker to end, drops the pictures and joins the worker.
    void StopAndWait();
    // The owner's backward-play or drawing-suspended flag changed.
    void OwnerChanged();

    // Pictures in the write and read sets (for the frame supply and tests).
    int WriteCount() const;
    int ReadCount() const;

private:
    using SlotSet = std::array<PictureSlot, 4>;

    // Stop, a reset since the wait began, or backward play ended.
    bool GivesUpLocked(unsigned resetsAtStart) const;
    // Waits while `busy` holds; false when the wait gave up.
    template <typename Busy>
    bool WaitWhileLocked(std::unique_lock<std::mutex>& lock, unsigned resetsAtStart, Busy busy);
    // The sets change roles; the new write set starts empty.
    void ExchangeLocked();
    // Moves the highest picture of the read set into m_current; false when
    // there is none or drawing is suspended.
    bool TakeLocked();
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    unsigned m_resets = 0; // counts Reset calls, so waits see one that came and went
    int m_writeIndex = 0;
    int m_lastStored = 0; // the value of the picture stored last
    int m_writeSet = 0; // 0: set A is written, B read; 1: the other way
    std::array<int, 2> m_count{};
    bool m_inHand = false; // the worker holds a picture taken from the read set
    std::array<SlotSet, 2> m_sets;
    PictureCopy m_current; // the picture last handed to the callback (worker only)
    RenderQueueOwner* m_owner = nullptr;
    RenderQueueCallback m_callback = nullptr;
    std::thread m_worker;
};
