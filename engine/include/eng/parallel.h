#pragma once
// Independent jobs run side by side on the machine's cores. Each job must touch nothing but its
// own result; the call returns when all are done. Where there are no threads (a browser build
// without them) or none can be had, the calling thread runs them all.
//
// Every such call and every scene preparation shares one pool of worker threads, started the first
// time work is handed to it: however many calls run at once, the process never holds more helper
// threads than cores, and each thread keeps its malloc heap for the next call instead of leaving
// a freed one behind.
#include <cstddef>
#include <functional>

namespace eng {

void runSideBySide(size_t count, const std::function<void(size_t)>& job);

namespace detail {
// Worker threads in the pool once it has started (one fewer than the cores; none where there are
// no threads). Starting it is what the first submit does.
size_t workerCount();
// Queues a task for the pool, starting the pool if it has not started; false when there is no
// thread to run it (the caller runs it itself). Tasks must not wait for tasks queued after them.
bool submitToWorkers(std::function<void()> task);
}  // namespace detail

}  // namespace eng
