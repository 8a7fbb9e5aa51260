#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/HikPortTable.h"

#include "Outside/HikPlayM4/HikPlayM4.h"

#include <array>

namespace HikPortTable {
namespace {

std::mutex g_tableLock;
std::array<bool, HIK_PLAYM4_MAX_PORTS> g_used {};
std::mutex g_creationLock;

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
    if (port >= 0 && static_cast<size_t>(port) < g_used.size())
        g_used[static_cast<size_t>(port)] = false;
}

std::mutex& CreationLock()
{
    return g_creationLock;
}

} // namespace HikPortTable
