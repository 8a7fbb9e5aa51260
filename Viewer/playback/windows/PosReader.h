#pragma once
// The point-of-sale window's logic: the transactions of a companion XML
// file as lines, and the reader thread that moves the selection along with
// the site's play clock. The list itself is a `PosListView` (a widget, or a
// fake in tests); the reader thread never touches it directly, it only asks
// it to post a selection to the user-interface thread. The end of the list
// goes to the site through `PosSiteLink` on the reader thread itself, so
// stopping the reader only joins it.

#include "Platform/Clock.h"
#include "Platform/Event.h"
#include "Viewer/playback/engine/VideoWindow.h"
#include "Viewer/playback/windows/ViewMessages.h"
#include "Viewer/state/PlayState.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qarn::playback {

// How the reader moves: set from the site's play modes 14, 15, 16, 17, 19, 18.
enum class PosMode : int32_t {
    None = 0,
    PlayForward = 1,
    PlayBackward = 2,
    StepForward = 3,
    StepBackward = 4,
    PreviousTransaction = 5,
    NextTransaction = 6,
};

enum class PosRunState : int32_t { Idle = 0, Running = 1, Paused = 2 };

// What the reader asks of its playback site.
class PosSiteLink {
public:
    virtual ~PosSiteLink() = default;
    // The list ran out going forwards (true) or backwards: the site records
    // its end state and takes its end-of-file step, on the calling thread.
    virtual void ListEnded(bool forwards) = 0;
    virtual void SetShownTime(SlotTime time) = 0;
    virtual void SetOpenState(bool open) = 0;
};

// The list the reader fills and moves.
class PosListView {
public:
    virtual ~PosListView() = default;
    virtual void SetLines(const std::vector<std::string>& lines) = 0;   // user-interface thread
    // Any thread: the selection is posted to the user-interface thread,
    // where a selection posted before the latest SetLines is dropped.
    virtual void PostSelection(int line) = 0;
    virtual void PlaceAndShow(const ViewRect& rect) = 0;
    virtual void HideList() = 0;
    virtual void SetHighlight(bool highlighted) = 0;
};

struct PosReaderServices {
    PlayState& playState;
    std::atomic<int>& paceAdjustment;
    platform::Clock& clock;
    ViewMessages& view;
    PosSiteLink& site;
    PosListView& list;
};

// The line shown for a transaction.
std::string PosLineText(int hour, int minute, int second, const std::string& rawData);

// Arial 10 pt while 1 or 4 channels are shown, else 8 pt.
int PosFontPoints(int screenMode);

class PosReader final : public engine::IPosWindow {
public:
    explicit PosReader(PosReaderServices services);
    ~PosReader() override;
    PosReader(const PosReader&) = delete;
    PosReader& operator=(const PosReader&) = delete;

    // Loads the file for the site; false (and an empty list) when it yields
    // no transaction.
    bool Open(const std::string& path, int siteIndex);
    void Stop();

    // Play-mode setters and pause.
    void PlayForward() { SetMovingMode(PosMode::PlayForward); }
    void PlayBackward() { SetMovingMode(PosMode::PlayBackward); }
    void StepForward() { SetMovingMode(PosMode::StepForward); }
    void StepBackward() { SetMovingMode(PosMode::StepBackward); }
    void PreviousTransaction();
    void NextTransaction();
    void Pause(bool pause);
    bool IsPaused() const { return m_runState == PosRunState::Paused; }
    // The reader's turn ended paused and no wake-up is pending: nothing
    // happens until the next command or the stop.
    bool WaitsForCommand() const { return m_wake.Held(); }
    void SeekTo(SlotTime time) override { m_index = FindLine(time); }
    int FindLine(SlotTime time) const;

    // The operator's clicks on the list.
    void ButtonDown();
    void DoubleClick();
    void ButtonUp(int selectedLine);
    void Highlight(bool highlighted);

    // One turn of the reader: false when it must wait for a wake-up.
    bool Step();

    // engine::IPosWindow.
    bool ShowsChannel(int channel) const override { return m_siteIndex == channel; }
    bool OpenFile(const std::string& path, int channel, const ViewRect& over, std::atomic<SlotTime>* clock) override;
    void StopReader() override { Stop(); }
    void SetMode(PlayMode mode) override;
    void PauseReader(bool pause) override { Pause(pause); }
    // The reader runs at the priority it was started with.
    void RaiseReaderPriority() override {}
    bool IsAtEnd() const override { return m_atEnd; }
    void ClearAtEnd() override { m_atEnd = false; }
    bool HasFirstPicture() const override { return m_started; }
    SlotTime GetItemTime() const override { return m_currentItemTime; }

    // State for the widget and tests.
    const std::vector<std::string>& Lines() const { return m_lines; }
    const std::vector<SlotTime>& ItemTimes() const { return m_itemTimes; }
    int Index() const { return m_index; }
    bool AtEnd() const { return m_atEnd; }
    PosMode Mode() const { return m_mode; }
    PosRunState RunState() const { return m_runState; }
    bool Highlighted() const { return m_highlighted; }
    const std::string& Path() const { return m_path; }

private:
    bool Load(const std::string& path);
    int FirstLineToShow() const;
    bool IsDue(SlotTime itemTime);
    void SetMovingMode(PosMode mode);
    void EndThread();
    void Run();

    PosReaderServices m_services;
    std::vector<std::string> m_lines;
    std::vector<SlotTime> m_itemTimes;
    std::string m_path;
    std::atomic<SlotTime>* m_siteClock = nullptr;
    std::atomic<int> m_siteIndex{-1};   // read by the master clock's thread too
    bool m_lastDaylight = false;
    bool m_highlighted = false;

    std::atomic<int> m_index{0};
    std::atomic<SlotTime> m_currentItemTime{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_atEnd{false};
    // An end of the list is reported once until the next command: a command
    // that came while the thread was between turns leaves it a wake-up it
    // takes after pausing at the end.
    std::atomic<bool> m_endReported{false};
    std::atomic<PosMode> m_mode{PosMode::None};
    std::atomic<PosRunState> m_runState{PosRunState::Idle};
    std::atomic<bool> m_stop{true};
    // The reader's wake-up: an auto-reset signal that also tells whether the
    // reader is held in its wait with no wake-up pending.
    class Wake {
    public:
        void Set()
        {
            {
                std::lock_guard lock(m_lock);
                m_pending = true;
            }
            m_changed.notify_all();
        }
        void ResetEvent()
        {
            std::lock_guard lock(m_lock);
            m_pending = false;
        }
        void Wait()
        {
            std::unique_lock lock(m_lock);
            m_waiting = true;
            m_changed.wait(lock, [&] { return m_pending; });
            m_pending = false;
            m_waiting = false;
        }
        bool Held() const
        {
            std::lock_guard lock(m_lock);
            return m_waiting && !m_pending;
        }

    private:
        mutable std::mutex m_lock;
        std::condition_variable m_changed;
        bool m_pending = false;
        bool m_waiting = false;
    };
    Wake m_wake;
    std::thread m_thread;
};

} // namespace qarn::playback
