#pragma once

// What the player gives the engine in place of the application: the main
// thread's queue of posted calls, window timers ticked by the main loop, a
// view and a prompter that print what they are told.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/playback/engine/UiThread.h"
#include "Viewer/state/ViewServices.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace qarn::qsfplay {

using qarn::engine::IUiThread;

// The main thread's queue of posted calls.
class CallQueue : public IUiThread {
public:
    void Post(std::function<void()> call) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        m_cv.notify_one();
    }
    // Runs the queued calls, waiting up to `ms` for the first.
    void RunFor(int ms)
    {
        std::deque<std::function<void()>> calls;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_calls.empty(); });
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_calls;
};

// Standard timers that fire by their periods when the main loop ticks.
class PeriodicTimerHost : public IStdTimerHost {
public:
    explicit PeriodicTimerHost(qarn::platform::Clock& clock) : m_clock(clock) {}
    uint32_t SetTimer(unsigned periodMs) override
    {
        const uint32_t id = ++m_lastId;
        m_timers[id] = {periodMs, m_clock.TickMs64() + periodMs};
        return id;
    }
    bool KillTimer(uint32_t id) override { return m_timers.erase(id) > 0; }
    void Tick()
    {
        const uint64_t now = m_clock.TickMs64();
        std::vector<uint32_t> due;
        for (auto& [id, timer] : m_timers) {
            if (timer.next <= now) {
                timer.next = now + timer.period;
                due.push_back(id);
            }
        }
        for (uint32_t id : due)
            CStdTimer::StdTimerProc(*this, id);
    }

private:
    struct Timer {
        unsigned period;
        uint64_t next;
    };
    qarn::platform::Clock& m_clock;
    std::map<uint32_t, Timer> m_timers;
    uint32_t m_lastId = 0;
};


class PrintingView : public ViewServices {
public:
    explicit PrintingView(std::ostream& out) : m_out(out) {}
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        m_out << "view " << message << ' ' << wParam << ' ' << lParam << '\n';
    }
    int SelectedChannel() const override { return 0; }
    ViewRect SkinVideoArea() const override { return {}; }
    bool HasTimeLine() const override { return false; }
    void SetTimeLineRowTitle(int, const std::string&) override {}
    std::string ApplicationName() const override { return "qsfplay"; }

private:
    std::ostream& m_out;
};

// Message boxes are printed (a question is answered No) and those that
// ask nothing counted as errors; the password dialog takes the next line
// of the passwords, and is cancelled when there is none.
class PrintingPrompter : public qarn::platform::Prompter {
public:
    PrintingPrompter(std::ostream& out, IUiThread& ui, std::istream* passwords)
        : m_out(out), m_ui(ui), m_passwords(passwords)
    {
    }
    int MessageBox(const std::string& text, const std::string&, unsigned style) override
    {
        m_out << "message " << text << '\n';
        if ((style & qarn::platform::MB_YESNO) != qarn::platform::MB_YESNO)
            ++m_errors;
        return qarn::platform::IDNO;
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        m_ui.Post([this, text = std::move(text), caption = std::move(caption), style] {
            MessageBox(text, caption, style);
        });
    }
    qarn::platform::PasswordEntry AskPassword(int) override
    {
        std::string line;
        if (!m_passwords || !std::getline(*m_passwords, line))
            return {};
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return {true, line, ""};
        return {true, line.substr(0, tab), line.substr(tab + 1)};
    }
    int Errors() const { return m_errors; }

private:
    std::ostream& m_out;
    IUiThread& m_ui;
    std::istream* m_passwords;
    int m_errors = 0;
};

// "hh:mm:ss.mmm" of a time, "d" after it in the repeated hour.
std::string TimeText(SlotTime t);

} // namespace qarn::qsfplay
