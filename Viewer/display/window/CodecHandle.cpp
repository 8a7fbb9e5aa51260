/*
 * Swaps the stored handle under the lock and closes the old one after releasing it, so a slow
 * close does not hold up the other methods.
 */
#include "Viewer/display/window/CodecHandle.h"

namespace qarn::display {

void CodecHandle::Hold(NorvatCodecWrapper* handle)
{
    NorvatCodecWrapper* previous = nullptr;
    {
        std::lock_guard lock(m_lock);
        previous = m_handle;
        m_handle = handle;
    }
    // Holding the same handle again must not close it.
    if (previous && previous != handle)
        m_codec.close(previous);
}

bool CodecHandle::IsHeld() const
{
    std::lock_guard lock(m_lock);
    return m_handle != nullptr;
}

NorvatCodecWrapper* CodecHandle::Get() const
{
    std::lock_guard lock(m_lock);
    return m_handle;
}

void CodecHandle::ClearBuffer()
{
    // The lock stays held during the codec call, so Close cannot take the handle away meanwhile.
    std::lock_guard lock(m_lock);
    if (m_handle)
        m_codec.clearBuffer(m_handle);
}

void CodecHandle::Close()
{
    NorvatCodecWrapper* handle = nullptr;
    {
        std::lock_guard lock(m_lock);
        handle = m_handle;
        m_handle = nullptr;
    }
    if (handle)
        m_codec.close(handle);
}

} // namespace qarn::display
