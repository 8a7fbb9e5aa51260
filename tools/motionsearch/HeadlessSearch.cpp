/*
 * Gathers what the search engine hands to its host, so that a caller can wait for it or read it
 * later. SetTimer queues timers and wakes WaitForAny; result rows and the message count build up
 * until they are copied out. All of this shares m_lock, while the window guards its converter with
 * a lock of its own.
 */
#include "tools/motionsearch/HeadlessSearch.h"

#include <algorithm>
#include <cstdio>

namespace motionsearch {

void HeadlessHost::SetTimer(SearchTimer timer)
{
    std::lock_guard lock(m_lock);
    m_timers.push_back(timer);
    m_changed.notify_all();
}

void HeadlessHost::ShowMessage(SearchMessage, const std::string& text)
{
    {
        // The inner scope ends before the text is written, so slow output on stderr does not hold
        // up callers that need m_lock.
        std::lock_guard lock(m_lock);
        ++m_messages;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

// What was skipped goes to the message channel; the search goes on.
void HeadlessHost::NoteSkippedDamage(const std::string& text)
{
    std::fprintf(stderr, "damage: %s\n", text.c_str());
}

bool HeadlessHost::MessageShown()
{
    return MessageCount() > 0;
}

size_t HeadlessHost::MessageCount()
{
    std::lock_guard lock(m_lock);
    return m_messages;
}

// The password of the command line, once: a second question means the
// first answer was refused. Without one, the operator is told how to give it.
std::optional<std::string> HeadlessHost::AskFilePassword()
{
    std::lock_guard lock(m_lock);
    if (!m_password) {
        if (!m_asked)
            std::fprintf(stderr, "The recordings are protected by a password: give it with --password.\n");
        m_asked = true;
        return std::nullopt;
    }
    if (m_asked)
        return std::nullopt;
    m_asked = true;
    return m_password;
}

void HeadlessHost::AddResultRow(const ResultRow& row)
{
    std::lock_guard lock(m_lock);
    m_rows.push_back(row);
}

void HeadlessHost::DeleteAllResultRows()
{
    std::lock_guard lock(m_lock);
    m_rows.clear();
}

SearchTimer HeadlessHost::WaitForAny(const std::vector<SearchTimer>& timers)
{
    std::unique_lock lock(m_lock);
    SearchTimer found{};
    // The condition is tested before the first sleep too, so a timer set before this call is found
    // at once. Only the oldest match is removed; timers not in the list stay queued for a later
    // wait. With 5 and 7 queued and only 7 awaited, 7 is returned and 5 remains.
    m_changed.wait(lock, [&] {
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (std::find(timers.begin(), timers.end(), *it) != timers.end()) {
                found = *it;
                m_timers.erase(it);
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<ResultRow> HeadlessHost::Rows()
{
    std::lock_guard lock(m_lock);
    return m_rows;
}

void HeadlessWindow::SetPictureSize(int width, int height, int, int)
{
    std::lock_guard lock(m_drawLock);
    // The old buffer is released before one for the new size is prepared, and the lock keeps
    // ConvertFrame out between the two steps.
    m_dither.FreeBuffer();
    m_dither.Prepare(width, height, 1, 0);
}

const uint8_t* HeadlessWindow::ConvertFrame(const PicturePlanes& picture)
{
    std::lock_guard lock(m_drawLock);
    YuvPlanes planes{const_cast<uint8_t*>(picture.y), const_cast<uint8_t*>(picture.u),
                     const_cast<uint8_t*>(picture.v)};
    void* bits = nullptr;
    m_dither.Convert(picture.width, picture.height, picture.width / 2, &planes, &bits);
    return static_cast<const uint8_t*>(bits);
}

} // namespace motionsearch
