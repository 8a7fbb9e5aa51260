#pragma once

// Thread start-up. Every thread the programs start runs its body through
// StartThread, which first gives the thread an alternate signal stack of its
// own: the crash handler runs on it, so a fault on any thread, a stack
// overflow included, still leaves its record.
//
// Header-only, so the codec and the outside stand-ins, which do not link the
// platform library, start their threads the same way.

#include <signal.h>

#include <cstddef>
#include <memory>
#include <thread>
#include <utility>

namespace qarn::platform {

namespace detail {

// The calling thread's alternate signal stack, taken down and freed when the
// thread ends.
class AlternateSignalStack {
public:
    static constexpr std::size_t kSize = 64 * 1024;

    AlternateSignalStack()
    {
        stack_t stack{};
        stack.ss_sp = m_memory.get();
        stack.ss_size = kSize;
        m_installed = sigaltstack(&stack, nullptr) == 0;
    }
    ~AlternateSignalStack()
    {
        // Take it down only while it is still ours.
        stack_t current{};
        if (!m_installed || sigaltstack(nullptr, &current) != 0 || current.ss_sp != m_memory.get())
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

    bool Installed() const { return m_installed; }

private:
    std::unique_ptr<char[]> m_memory = std::make_unique_for_overwrite<char[]>(kSize);
    bool m_installed = false;
};

} // namespace detail

// Installs an alternate signal stack for the calling thread, once; it is
// taken down and freed when the thread ends. Returns false when the system
// refused it (the thread then runs without one, as before).
inline bool PrepareThreadSignalStack()
{
    thread_local detail::AlternateSignalStack stack;
    return stack.Installed();
}

// std::thread running `body` after PrepareThreadSignalStack.
template <class Body>
std::thread StartThread(Body&& body)
{
    return std::thread([run = std::forward<Body>(body)]() mutable {
        PrepareThreadSignalStack();
        run();
    });
}

} // namespace qarn::platform
