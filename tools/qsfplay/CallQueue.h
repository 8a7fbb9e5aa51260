#pragma once

// The main thread's queue of posted calls: what the playback sites and the
// video windows post runs when the main loop runs it.

#include "Viewer/playback/engine/UiThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace qarn::qsfplay {

class CallQueue : public qarn::engine::IUiThread {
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

} // namespace qarn::qsfplay
