#pragma once

// The user-interface thread as the engine sees it: calls posted to it run
// there later, in order (window messages become queued calls).

#include <functional>

namespace qarn::engine {

class IUiThread {
public:
    virtual ~IUiThread() = default;
    virtual void Post(std::function<void()> call) = 0;
};

} // namespace qarn::engine
