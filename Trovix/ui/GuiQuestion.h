#pragma once
// A question a worker thread asks the user: it is run on the GUI thread and
// the worker waits for the answer. The GUI thread never waits: when the
// dialog closes, every waiting worker is let go with the closing answer, so
// that stopping the workers cannot wait on a question nobody answers.

#include <QObject>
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
    explicit GuiQuestions(QObject& guiObject) : m_gui(guiObject) {}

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
        QMetaObject::invokeMethod(
            &m_gui,
            [this, ask = std::move(ask), answer] {
                T value = ask();
                std::lock_guard lock(m_lock);
                *answer = std::move(value);
                m_answered.notify_all();
            },
            Qt::QueuedConnection);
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
    QObject& m_gui;
    std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_closing = false;
};

} // namespace qarn::trovix
