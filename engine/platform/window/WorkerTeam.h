#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tq::platform {

// A few threads kept waiting between frames, for work that splits into
// parts touching nothing in common (bands of one picture): run() hands
// each part to a thread, the caller taking part 0, and returns once all
// are done. The threads start at the first run() that needs them.
class WorkerTeam {
public:
    // At most `size` parts at once, the caller's thread counted: 1 runs
    // everything on the caller's thread.
    explicit WorkerTeam(int size);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    int size() const { return teamSize; }
    // job(0) .. job(parts - 1), parts at most size(), each on its own thread.
    void run(int parts, const std::function<void(int)>& job);

    // A size for this machine: its hardware threads, up to `most`.
    static int sizeForMachine(int most);

private:
    void work(int part);
    void start();

    int teamSize;
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int)>* job;
    int parts;
    // Which run the threads were last woken for.
    unsigned long generation;
    int running;
    bool stopping;
};

} // namespace tq::platform
