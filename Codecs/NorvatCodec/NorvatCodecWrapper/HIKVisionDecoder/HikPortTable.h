#pragma once

#include <mutex>

// The playback library's 100 ports as this process's sessions use them, and
// the lock that makes the opening and closing of ports one at a time.
namespace HikPortTable {

// The lowest free port, now marked used; -1 when all are in use.
int Acquire();
void Release(int port);

std::mutex& CreationLock();

} // namespace HikPortTable
