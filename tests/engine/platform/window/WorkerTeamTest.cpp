#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/platform/window/WorkerTeam.h"

namespace tq::test {
namespace {

using platform::WorkerTeam;

// Every part runs once per run, each on a thread of its own, part 0 on the
// caller's; a run asking for more parts than the team has gets the team's
// size; runs follow one another with nothing left over from the last.
TEST(WorkerTeamTest, EachPartRunsOnceOnItsOwnThread) {
    WorkerTeam team(4);
    for (const int parts : {4, 2, 1, 4, 9, 0, 3}) {
        SCOPED_TRACE(testing::Message() << parts << " parts");
        std::vector<std::atomic<int>> runs(4);
        std::mutex lock;
        std::set<std::thread::id> threads;
        std::thread::id first;
        team.run(parts, [&](int part) {
            ++runs[static_cast<std::size_t>(part)];
            std::lock_guard<std::mutex> hold(lock);
            threads.insert(std::this_thread::get_id());
            if (part == 0) {
                first = std::this_thread::get_id();
            }
        });
        const int expected = parts < 4 ? parts : 4;
        for (int part = 0; part < 4; ++part) {
            EXPECT_EQ(runs[static_cast<std::size_t>(part)], part < expected ? 1 : 0) << part;
        }
        EXPECT_EQ(static_cast<int>(threads.size()), expected);
        if (expected > 0) {
            EXPECT_EQ(first, std::this_thread::get_id());
        }
    }
}

// A team of one, and many runs in a row, which a lost wake-up would hang.
TEST(WorkerTeamTest, ManyRunsInARowAndATeamOfOne) {
    WorkerTeam alone(1);
    int ran = 0;
    alone.run(3, [&](int part) { ran += part + 1; });
    EXPECT_EQ(ran, 1);

    WorkerTeam team(3);
    std::atomic<long> total{0};
    for (int i = 0; i < 2000; ++i) {
        team.run(3, [&](int part) { total += part + 1; });
    }
    EXPECT_EQ(total, 2000 * 6);
    EXPECT_GE(WorkerTeam::sizeForMachine(4), 1);
    EXPECT_LE(WorkerTeam::sizeForMachine(4), 4);
}

} // namespace
} // namespace tq::test
