#pragma once

// A decode session's codec handle, shared between the decode thread (which
// creates, runs and closes it) and the user-interface thread (which empties
// its buffer on a seek). The handle is taken under a lock and closed outside
// it, so a buffer clear never meets a closed handle.

#include "Viewer/display/window/CodecTable.h"

#include <mutex>

namespace qarn::display {

class CodecHandle {
public:
    explicit CodecHandle(const CodecTable& codec) : m_codec(codec) {}
    // Closes a handle still held.
    ~CodecHandle() { Close(); }
    CodecHandle(const CodecHandle&) = delete;
    CodecHandle& operator=(const CodecHandle&) = delete;

    const CodecTable& Codec() const { return m_codec; }
    void Hold(NorvatCodecWrapper* handle);
    bool IsHeld() const;
    // The handle for a call on the thread that holds the session (the decode
    // thread); null when none.
    NorvatCodecWrapper* Get() const;
    // Empties the codec's buffer when a handle is held.
    void ClearBuffer();
    // Forgets the handle and closes it; nothing when none is held.
    void Close();

private:
    const CodecTable& m_codec;
    mutable std::mutex m_lock;
    NorvatCodecWrapper* m_handle = nullptr;
};

} // namespace qarn::display
