/*
 * Stands in for what a playback site talks to, so that a test can drive the site step by step and
 * read back what it asked for. The fakes answer from public fields that the test sets beforehand
 * and record calls in counters, lists and, for teardown, a CallLog they can share. Work posted to
 * the user interface waits until the test pumps it, while the video window pulls frames on a
 * thread of its own. That thread ends only when its frame supply returns zero or less, so a test
 * must let the supply end before the window is joined or destroyed.
 */
#pragma once

// Fakes around a playback site: the view, the prompter, the user-interface
// queue that tests pump, a video window whose decode thread is real, and a
// recording index over files a test writes.

#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Platform/ThreadStart.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

// Post may come from any thread; the calls run on the thread that calls Pump, in the order they
// were posted.
struct ManualUi : qarn::engine::IUiThread {
    void Post(std::function<void()> call) override
    {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    // Runs what is queued now and what those calls queue; the number run.
    int Pump()
    {
        int run = 0;
        for (;;) {
            std::function<void()> call;
            {
                // The lock covers only the taking of a call. It is released before the call runs,
                // because a call may Post again and the mutex is not recursive.
                std::lock_guard lock(mutex);
                // The queue is looked at afresh each round, so Pump returns only once it is empty.
                // A call that always posts itself again would keep it from returning.
                if (calls.empty())
                    return run;
                call = std::move(calls.front());
                calls.pop_front();
            }
            call();
            ++run;
        }
    }
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
};

// Comparable as a whole, so a test can check a posted message against an expected one in a single
// step.
struct PostedMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const PostedMessage&) const = default;
};

// Nothing here takes a lock, so the site's calls and the test's reads must not overlap on
// different threads.
struct FakeView : ViewServices {
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        posted.push_back({message, wParam, lParam});
    }
    int SelectedChannel() const override { return selected; }
    ViewRect SkinVideoArea() const override { return area; }
    bool HasTimeLine() const override { return timeLine; }
    void SetTimeLineRowTitle(int channel, const std::string& title) override { titles[channel] = title; }
    std::string ApplicationName() const override { return "QarnViewer"; }

    std::vector<PostedMessage> posted;
    int selected = 0;
    ViewRect area;
    bool timeLine = true;
    std::map<int, std::string> titles;
};

// Answers at once instead of showing a box. Calls are guarded by the mutex; a test that reads the
// fields directly should do so when no other thread can still prompt.
struct ScriptedPrompter : qarn::platform::Prompter {
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        std::lock_guard lock(mutex);
        boxes.push_back(text);
        return answer;
    }
    void PostMessageBox(std::string text, std::string, unsigned) override
    {
        std::lock_guard lock(mutex);
        boxes.push_back(std::move(text));
    }
    qarn::platform::PasswordEntry AskPassword(int) override
    {
        std::lock_guard lock(mutex);
        // Counted before the script is looked at, so a question that finds no entry left counts
        // too: with one entry and two questions, asked is 2.
        ++asked;
        // An exhausted script gives a default-made entry and does not block.
        if (entries.empty())
            return {};
        auto entry = entries.front();
        entries.pop_front();
        return entry;
    }
    std::mutex mutex;
    std::vector<std::string> boxes;
    int answer = qarn::platform::IDOK; // to every message box
    std::deque<qarn::platform::PasswordEntry> entries;
    int asked = 0;
};

// The calls that fakes sharing it saw, in order (a teardown's order).
struct CallLog {
    // Keeps its own copy of the text, under the lock, so fakes on different threads can share one
    // log.
    void Add(const char* call)
    {
        std::lock_guard lock(mutex);
        calls.emplace_back(call);
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};

// A fake without a log passes null here, and the call goes unrecorded.
inline void LogCall(CallLog* log, const char* call)
{
    if (log)
        log->Add(call);
}

// One frame the fake decoder pulled.
struct DecodedFrame {
    SlotTime time;
    int display;
    int key;
    int bytes;
};

// Pulls real data from the site's supply but decodes nothing: it notes the time, flags and size of
// each frame. StartDecoding starts a session, DecodeLoop collects, and WaitThreads or the
// destructor joins the thread.
class FakeVideoWindow : public qarn::engine::IVideoWindow {
public:
    ~FakeVideoWindow() override
    {
        // The thread uses this object's members, so it must have ended before they are destroyed.
        // The log entry follows, which means the log must outlive the window.
        Join();
        LogCall(log, "video deleted");
    }

    bool StartDecoding(int, const qsf::Guid&, std::span<const uint8_t> firstChunk,
        qarn::engine::FrameSupply supply) override
    {
        // A refusal leaves everything as it was: no session is counted, and an earlier one is not
        // joined.
        if (refuseDecoding)
            return false;
        // Assigning to a std::thread that is still joinable ends the process, so the previous
        // session is waited for first.
        Join();
        firstChunkBytes = static_cast<int>(firstChunk.size());
        ++sessions;
        // The supply is moved into the thread's function and so lives as long as the loop that
        // calls it.
        m_thread = qarn::platform::StartThread([this, supply = std::move(supply)] { DecodeLoop(supply); });
        return true;
    }
    // Only records the request; the loop keeps going until its supply ends.
    void StopThreads(bool) override { LogCall(log, "video StopThreads"); }
    void WaitThreads(bool) override
    {
        // Joined before logging, so the entry in the log means that the thread is gone.
        Join();
        LogCall(log, "video WaitThreads");
    }
    void ClearBuffer() override { LogCall(log, "video ClearBuffer"); }
    void ClearCodecBuffer() override {}
    // Describes the frame about to be handed over. DecodeLoop pairs the latest description with
    // the next bytes it gets, so this must be called before the supply returns them; the size
    // stays 0 until then.
    void SetFrameInfo(SlotTime time, int display, int key, int) override
    {
        std::lock_guard lock(m_mutex);
        m_pending = {time, display, key, 0};
    }
    void RaiseDecodePriority() override {}
    // The next decoded frame sets the marker again.
    void ClearFirstFrameMarker() override { m_first = false; }
    void SetClockRef(std::atomic<SlotTime>*) override {}
    void SetReferenceTime(SlotTime time) override { referenceTime = time; }
    SlotTime GetPictureTime() const override { return m_pictureTime.load(); }
    bool HasFirstPicture() const override { return m_first.load(); }
    bool IsPaused() const override { return m_paused.load(); }
    void SetPause(bool pause) override { m_paused = pause; }
    void PauseOrStep() override
    {
        m_paused = true;
        ++steps;
    }
    void SetBackwardMode(bool backward) override { this->backward = backward; }
    void ResetReverseQueues() override {}
    bool ReverseQueuesEmpty() const override { return true; }
    void SwapReverseQueues() override {}
    // Counts each question, so a test can tell that the supply has seen holdSupply before it goes
    // on. The counter is mutable because the question is const.
    bool HoldsSupplyBack() const override
    {
        ++holdAsked;
        return holdSupply.load();
    }
    void SetOverlayTexts(const qarn::engine::OverlayTexts& texts, SlotTime) override { overlay = texts; }
    void SetStreamInfo(int, int, int, bool) override {}
    void SetTitleText(const std::string& text) override { title = text; }
    void SetOutOfUse(bool flag) override { outOfUse = flag; }
    void PlaceWindow(const ViewRect& rect) override { placed = rect; }
    ViewRect WindowRect() const override { return placed; }
    void Invalidate() override { ++invalidations; }
    void RedrawWithoutForwardedPicture() override { ++redraws; }
    void SetCentered(bool flag) override { centered = flag; }
    ViewRect ScreenRect() const override { return screenRect; }
    void ZoomAtPoint(int step, int x, int y) override { zooms.push_back({step, x, y}); }
    // Keeps the address of the page, not its content: enough to check which page was printed on,
    // as long as the page is still alive if it is used.
    void PrintPicture(qarn::engine::PrinterPage& page, const qarn::engine::ShownDate& date, int channelNumber,
        const std::string& titleText) override
    {
        prints.push_back({&page, date, channelNumber, titleText});
    }
    void ShowForwardedPicture(const qarn::engine::ForwardedPicture& picture) override
    {
        forwarded.push_back(picture.time);
    }

    // Waits (a bounded real time) until `count` frames were decoded in all.
    bool WaitForFrames(size_t count, int pumpMs = 5)
    {
        std::unique_lock lock(m_mutex);
        // True as soon as the count is reached, at once if it already was, and false when the time
        // runs out. Frames of earlier sessions count: after 5 in the first, waiting for 3 more
        // means asking for 8.
        return m_cv.wait_for(lock, std::chrono::milliseconds(pumpMs), [&] { return m_frames.size() >= count; });
    }
    // Returns a copy, so the test can walk through it while the thread goes on adding frames.
    std::vector<DecodedFrame> Frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

    struct Zoom {
        int step, x, y;
        bool operator==(const Zoom&) const = default;
    };
    struct Print {
        qarn::engine::PrinterPage* page;
        qarn::engine::ShownDate date;
        int channelNumber;
        std::string title;
    };
    // Optional; set it before the calls that should be recorded.
    CallLog* log = nullptr;
    int invalidations = 0;
    int redraws = 0;
    ViewRect screenRect;
    std::vector<Zoom> zooms;
    std::vector<Print> prints;
    bool refuseDecoding = false;
    int firstChunkBytes = 0;
    std::atomic<int> sessions{0};
    std::atomic<int> steps{0};
    // The window holds the supply back while set; the supply's asks.
    std::atomic<bool> holdSupply{false};
    mutable std::atomic<int> holdAsked{0};
    std::vector<SlotTime> forwarded;
    SlotTime referenceTime = 0;
    bool backward = false;
    bool outOfUse = false;
    bool centered = false;
    std::string title;
    qarn::engine::OverlayTexts overlay;
    ViewRect placed;

private:
    void DecodeLoop(const qarn::engine::FrameSupply& supply)
    {
        std::vector<uint8_t> buffer(1 << 16);
        for (;;) {
            // Called without the lock, so a supply that calls SetFrameInfo from inside this call
            // can take it. Holding m_mutex here would deadlock.
            const int n = supply(buffer.data(), static_cast<int>(buffer.size()));
            // Zero or a negative number ends the session; the frames collected so far stay.
            if (n <= 0)
                return;
            std::lock_guard lock(m_mutex);
            DecodedFrame frame = m_pending;
            frame.bytes = n;
            m_frames.push_back(frame);
            // Time and marker are set before the lock is released, so once WaitForFrames has
            // succeeded, GetPictureTime and HasFirstPicture already reflect that frame.
            m_pictureTime = frame.time;
            m_first = true;
            m_cv.notify_all();
        }
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Guards m_frames and m_pending, which the decode thread shares with the site and the test.
    // The atomics below are read without it.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<DecodedFrame> m_frames;
    DecodedFrame m_pending{};
    // No picture time until the first frame has been decoded.
    std::atomic<SlotTime> m_pictureTime{kNoSlotTime};
    std::atomic<bool> m_first{false};
    std::atomic<bool> m_paused{false};
    std::thread m_thread;
};

// An audio player that counts what the site asks of it.
struct FakeAudio : qarn::engine::ISiteAudio {
    ~FakeAudio() override { LogCall(log, "audio deleted"); }
    bool HasDecoder() const override { return decoder; }
    // The parameter hides the member of the same name, hence this->guid. Without a decoder the
    // answer is false, whatever was set up before.
    bool HasDecoderFor(const qsf::Guid& guid) const override { return decoder && guid == this->guid; }
    void StopAudio() override { decoder = false; }
    void InitializeAudio(const qsf::Guid& g, uint32_t, uint8_t) override
    {
        // The format is stored before the flag is raised, so a caller that sees the decoder also
        // finds its format.
        guid = g;
        decoder = true;
    }
    void AddPacket(QsfMediaBlock&&) override { ++packets; }
    bool IsDecoderReady() const override { return decoder; }
    bool IsHeld() const override { return held; }
    void Hold() override { held = true; }
    void Resume() override { held = false; }
    bool Play() override
    {
        // Playing also ends a hold, as Resume does, but only Play is counted.
        held = false;
        ++plays;
        return true;
    }
    void Reset() override
    {
        ++resets;
        LogCall(log, "audio Reset");
    }
    void Mute() override {}
    void Unmute() override {}
    void Silence() override { silenced = true; }
    void RestoreVolume() override { silenced = false; }
    void SetOutputVolume(int value) override { volume = value; }
    bool IsAudible() const override { return !silenced; }
    int QueuedBlocks() const override { return 0; }
    void CloseDecoder() override
    {
        // Has the same effect as StopAudio, but is logged, so its place in a teardown can be
        // checked.
        decoder = false;
        LogCall(log, "audio CloseDecoder");
    }
    bool IsOutputPlaying() const override { return false; }
    void RestartOutput() override {}
    void FeedStep() override { ++feeds; }
    int32_t HeardTime() const override { return 0; }
    void AddDelay(uint32_t) override {}

    CallLog* log = nullptr;
    qsf::Guid guid{};
    std::atomic<bool> decoder{false};
    std::atomic<bool> held{false};
    std::atomic<bool> silenced{false};
    std::atomic<int> volume{0};
    std::atomic<int> packets{0};
    std::atomic<int> plays{0};
    std::atomic<int> resets{0};
    std::atomic<int> feeds{0};
};

// A point-of-sale window that serves one channel and notes what the site
// asks of it.
struct FakePosWindow : qarn::engine::IPosWindow {
    ~FakePosWindow() override { LogCall(log, "pos deleted"); }
    // Exactly one channel matches, 0 unless the test changes it.
    bool ShowsChannel(int channel) const override { return channel == shown; }
    bool OpenFile(const std::string&, int, const ViewRect&, std::atomic<SlotTime>*) override { return opens; }
    void StopReader() override { LogCall(log, "pos StopReader"); }
    void SetMode(PlayMode mode) override { modes.push_back(mode); }
    bool HasFirstPicture() const override { return true; }
    SlotTime GetItemTime() const override { return itemTime; }
    void PauseReader(bool pause) override { readerPaused = pause; }
    void RaiseReaderPriority() override { ++priorityRaised; }
    // Stays as the test set it until ClearAtEnd; a seek does not change it.
    bool IsAtEnd() const override { return atEnd; }
    void ClearAtEnd() override { atEnd = false; }
    void SeekTo(uint32_t time) override { seeks.push_back(time); }

    CallLog* log = nullptr;
    int shown = 0;
    bool opens = true;
    SlotTime itemTime = 0;
    bool readerPaused = false;
    bool atEnd = false;
    int priorityRaised = 0;
    std::vector<PlayMode> modes;
    std::vector<uint32_t> seeks;
};

// Files per channel in time order, with the file manager's cursor.
struct FakeIndex : qarn::engine::IRecordingIndex {
    std::string FindFileForTime(int, int, int, int hour, int, int, int, int channel) override
    {
        // Looking up a channel without files creates an empty list for it, and the search then
        // gives an empty path.
        auto& list = files[channel];
        // Goes from the last file to the first and takes the first that starts no later than the
        // hour asked for. With files at 8 and 10, hour 9 gives the one at 8. This needs the list
        // sorted by hour; date, minutes and seconds are ignored.
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i].hour <= hour) {
                cursor[channel] = static_cast<int>(i);
                return list[i].path;
            }
        }
        // Asked for an hour before the first file: an empty path, and the cursor stays where it
        // was.
        return {};
    }
    std::string NextFileForChannel(int channel) override { return Step(channel, 1); }
    std::string PreviousFileForChannel(int channel) override { return Step(channel, -1); }
    bool ChannelHasFiles(int channel) const override
    {
        // Uses find because operator[] would add an entry and is not available in a const method.
        // A channel whose list is empty counts as having no files.
        auto it = files.find(channel);
        return it != files.end() && !it->second.empty();
    }
    bool IsRepeatedByHeader(const std::string&) const override { return false; }

    std::string Step(int channel, int by)
    {
        auto& list = files[channel];
        // A channel not searched yet has its cursor at 0, so a step forward from there gives the
        // second file.
        const int next = cursor[channel] + by;
        // Past either end the path is empty and the cursor does not move: with two files and the
        // cursor at 1, a failed step forward followed by one back still gives file 0.
        if (next < 0 || next >= static_cast<int>(list.size()))
            return {};
        cursor[channel] = next;
        return list[static_cast<size_t>(next)].path;
    }

    struct File {
        int hour;
        std::string path;
    };
    // The test fills this, each list in ascending order of hour, before the site looks for files.
    std::map<int, std::vector<File>> files;
    std::map<int, int> cursor;
};

} // namespace enginetest
