/*
 * Hands out port numbers and keeps the ports that could not be closed. The creation lock is the
 * outer one, held by callers across a whole opening or closing; the table lock is taken inside it
 * for each change of the used marks.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/HikPortTable.h"

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CHikLib.h"
#include "Outside/HikPlayM4/HikPlayM4.h"

#include <array>
#include <vector>

namespace HikPortTable {
namespace {

struct LeftPort {
    int port;
    // Keeps the library's code loaded until this entry is erased.
    std::shared_ptr<CHikLib> lib;
};

std::mutex g_tableLock;
std::array<bool, HIK_PLAYM4_MAX_PORTS> g_used {};
std::mutex g_creationLock;
// Guarded by the creation lock.
std::vector<LeftPort> g_leftOpen;

} // namespace

int Acquire()
{
    std::lock_guard lock(g_tableLock);
    for (size_t port = 0; port < g_used.size(); ++port) {
        if (!g_used[port]) {
            g_used[port] = true;
            return static_cast<int>(port);
        }
    }
    return -1;
}

void Release(int port)
{
    std::lock_guard lock(g_tableLock);
    // Numbers outside the table, such as Acquire's -1, are ignored.
    if (port >= 0 && static_cast<size_t>(port) < g_used.size())
        g_used[static_cast<size_t>(port)] = false;
}

std::mutex& CreationLock()
{
    return g_creationLock;
}

void LeaveOpen(int port, std::shared_ptr<CHikLib> lib)
{
    g_leftOpen.push_back({ port, std::move(lib) });
}

void CloseLeftPorts()
{
    std::erase_if(g_leftOpen, [](const LeftPort& left) {
        left.lib->pFN_Stop(left.port);
        // Returning false keeps the entry and its used mark, so the next call tries again.
        if (!left.lib->pFN_CloseStream(left.port))
            return false;
        Release(left.port);
        return true;
    });
}

} // namespace HikPortTable
