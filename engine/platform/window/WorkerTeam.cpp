/*
 * Splits one job into numbered parts across threads that sleep on a condition variable between
 * runs. run() publishes the job under the lock and raises generation, which each thread compares
 * with the last value it saw. The caller then works on part 0 and sleeps until running, lowered by
 * each thread that finishes its part, reaches zero.
 */
#include "engine/platform/window/WorkerTeam.h"

#include <algorithm>

namespace tq::platform {

WorkerTeam::WorkerTeam(int size)
    : teamSize(std::max(1, size)), job(nullptr), parts(0), generation(0), running(0),
      stopping(false) {}

WorkerTeam::~WorkerTeam() {
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) {
        t.join();
    }
}

int WorkerTeam::sizeForMachine(int most) {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(1, std::min(most, static_cast<int>(cores)));
}

void WorkerTeam::start() {
    for (int part = 1; part < teamSize; ++part) {
        threads.emplace_back([this, part] { work(part); });
    }
}

void WorkerTeam::work(int part) {
    unsigned long seen = 0;
    for (;;) {
        const std::function<void(int)>* todo = nullptr;
        {
            std::unique_lock<std::mutex> hold(lock);
            wake.wait(hold, [&] { return stopping || generation != seen; });
            if (stopping) {
                return;
            }
            seen = generation;
            // With a team of 4 and a count of 2, threads 2 and 3 go back to waiting here. They
            // leave running alone, since it counts only parts 1 to count - 1.
            if (part >= parts) {
                continue;
            }
            todo = job;
        }
        (*todo)(part);
        {
            std::lock_guard<std::mutex> hold(lock);
            --running;
        }
        done.notify_one();
    }
}

void WorkerTeam::run(int count, const std::function<void(int)>& work) {
    count = std::clamp(count, 0, teamSize);
    if (count <= 1) {
        if (count == 1) {
            work(0);
        }
        return;
    }
    if (threads.empty()) {
        start();
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        // Only a pointer is kept: the caller's function outlives its use because run() waits for
        // running to reach zero.
        job = &work;
        parts = count;
        running = count - 1;
        ++generation;
    }
    wake.notify_all();
    work(0);
    std::unique_lock<std::mutex> hold(lock);
    done.wait(hold, [&] { return running == 0; });
    job = nullptr;
}

} // namespace tq::platform
