#pragma once
// A question a worker thread asks the user: it is run on the GUI thread and
// the worker waits for the answer. The GUI thread never waits: when the
// dialog closes, every waiting worker is let go with the closing answer, so
// that stopping the workers cannot wait on a question nobody answers.

#include "Trovix/ui/GuiCalls.h"

#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qarn::trovix {

class GuiQuestions {
public:
    explicit GuiQuestions(GuiCalls& gui) : m_gui(gui) {}

    template <class T> T Ask(std::function<T()> ask, T whenClosing)
    {
        if (m_gui.thread() == QThread::currentThread())
            return ask();
        auto answer = std::make_shared<std::optional<T>>();
        {
            std::lock_guard lock(m_lock);
            if (m_closing)
                return whenClosing;
        }
        m_gui.Post([this, ask = std::move(ask), answer] {
            T value = ask();
            std::lock_guard lock(m_lock);
            *answer = std::move(value);
            m_answered.notify_all();
        });
        std::unique_lock lock(m_lock);
        m_answered.wait(lock, [&] { return answer->has_value() || m_closing; });
        return answer->has_value() ? std::move(**answer) : whenClosing;
    }

    void Close()
    {
        std::lock_guard lock(m_lock);
        m_closing = true;
        m_answered.notify_all();
    }

private:
    GuiCalls& m_gui;
    std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_closing = false;
};

} // namespace qarn::trovix
