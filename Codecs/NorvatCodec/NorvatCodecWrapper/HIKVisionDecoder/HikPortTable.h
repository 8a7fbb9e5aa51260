#pragma once

#include <memory>
#include <mutex>

class CHikLib;

// The playback library's 100 ports as this process's sessions use them, and
// the lock that makes the opening and closing of ports one at a time.
namespace HikPortTable {

// The lowest free port, now marked used; -1 when all are in use.
int Acquire();
void Release(int port);

std::mutex& CreationLock();

// A port that could not be closed because its session ended on the port's
// own thread (the library cannot stop a port from inside its callbacks). It
// stays in use, and the library stays loaded, until CloseLeftPorts closes it.
void LeaveOpen(int port, std::shared_ptr<CHikLib> lib);
// Stops and closes the ports left open, from the calling thread, and frees
// each one whose close succeeded. Called under the creation lock.
void CloseLeftPorts();

} // namespace HikPortTable
