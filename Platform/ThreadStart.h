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

inline constexpr std::size_t kThreadSignalStackSize = 64 * 1024;

// Installs an alternate signal stack for the calling thread, once; it is
// taken down and freed when the thread ends. Returns false when the system
// refused it (the thread then runs without one, as before).
inline bool PrepareThreadSignalStack()
{
    struct AlternateStack {
        std::unique_ptr<char[]> memory = std::make_unique_for_overwrite<char[]>(kThreadSignalStackSize);
        bool installed = false;

        AlternateStack()
        {
            stack_t stack{};
            stack.ss_sp = memory.get();
            stack.ss_size = kThreadSignalStackSize;
            installed = sigaltstack(&stack, nullptr) == 0;
        }
        ~AlternateStack()
        {
            // Take it down only while it is still ours.
            stack_t current{};
            if (!installed || sigaltstack(nullptr, &current) != 0 || current.ss_sp != memory.get())
                return;
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
    };
    thread_local AlternateStack stack;
    return stack.installed;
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
