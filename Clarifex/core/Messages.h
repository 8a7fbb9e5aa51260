#pragma once

#include <string>

namespace qarn::clarifex {

// Message boxes of the core, shown later on the user-interface thread (any
// thread may post): by skin text key ("WrongPasswordString"), or a fixed
// English text ("error, Encoded frame size too big").
class Messages {
public:
    virtual ~Messages() = default;
    virtual void PostSkinMessage(const std::string& key) = 0;
    virtual void PostFixedMessage(const std::string& text) = 0;
};

} // namespace qarn::clarifex
