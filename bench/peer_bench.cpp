// The engine against libtcod's OpenGL 2 renderer on the same machine at the
// same moment: an 80 x 24 grid whose every cell changes every frame, drawn
// by the engine here (its default window options) and by tcod_frames in a
// child process, in alternation; then the empty frame both ways. Prints
// each alternation and the medians of the ratios. Needs a display: run it
// through scripts/with-display; --composed presents composed frames.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BenchScene.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/world/WorldManager.h"

namespace {

using namespace tq;

constexpr int ALTERNATIONS = 5;
constexpr int RUN = 30;

// The mean milliseconds of `frames` engine frames.
double engineFrames(bool changing, int frames) {
    DisplayManager& display = DisplayManager::getInstance();
    double total = 0.0;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (changing) {
            bench::changingScreen();
        }
        display.swapBuffers();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    return total / frames;
}

// The child drawing with libtcod, spoken to through two pipes.
struct Peer {
    pid_t pid = -1;
    FILE* to = nullptr;
    FILE* from = nullptr;

    bool start(const char* program, const std::string& font) {
        int down[2];
        int up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            return false;
        }
        pid = fork();
        if (pid < 0) {
            return false;
        }
        if (pid == 0) {
            dup2(down[0], 0);
            dup2(up[1], 1);
            close(down[1]);
            close(up[0]);
            execl(program, program, font.c_str(), static_cast<char*>(nullptr));
            std::perror(program);
            _exit(127);
        }
        close(down[0]);
        close(up[1]);
        to = fdopen(down[1], "w");
        from = fdopen(up[0], "r");
        return to != nullptr && from != nullptr;
    }
    // The mean milliseconds of `frames` libtcod frames; negative on failure.
    double frames(const char* what, int count) {
        std::fprintf(to, "%s %d\n", what, count);
        std::fflush(to);
        double ms = -1.0;
        if (std::fscanf(from, "%lf", &ms) != 1) {
            return -1.0;
        }
        return ms;
    }
    int stop() {
        if (to != nullptr) {
            std::fprintf(to, "quit\n");
            std::fclose(to);
        }
        if (from != nullptr) {
            std::fclose(from);
        }
        int status = 0;
        if (pid > 0) {
            waitpid(pid, &status, 0);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
};

} // namespace

// --composed: the window presents frames composed on the CPU instead of
// drawing quads, for comparing the two.
int main(int argc, char** argv) {
    const bool composed = argc > 1 && std::string(argv[1]) == "--composed";
    DisplayManager::getInstance().setComposited(composed);
    const std::filesystem::path previous =
        bench::enterScratchFolder("tesselink-peer-bench", TQ_FONT_FILE);
    const std::filesystem::path work = std::filesystem::current_path();
    bench::startGridWorld();
    int status = 0;
    Peer peer;
    if (DisplayManager::getInstance().startUp() != 0) {
        std::fprintf(stderr, "peer_bench: no window (display or font missing)\n");
        status = 1;
    } else if (!peer.start(TQ_TCOD_FRAMES, TQ_FONT_FILE) || peer.frames("changing", 10) < 0.0) {
        std::fprintf(stderr, "peer_bench: libtcod's renderer did not start\n");
        status = 1;
    } else {
        engineFrames(true, 10);
        std::printf("every cell of 80 x 24 changing, %d frames a run; ms per frame\n", RUN);
        std::printf("%-12s %10s %10s %8s %12s %12s %8s\n", "alternation", "engine", "libtcod",
                    "ratio", "engine empty", "tcod empty", "ratio");
        std::vector<double> ratios;
        std::vector<double> emptyRatios;
        for (int a = 0; a < ALTERNATIONS; ++a) {
            const double ours = engineFrames(true, RUN);
            const double theirs = peer.frames("changing", RUN);
            const double oursEmpty = engineFrames(false, RUN);
            const double theirsEmpty = peer.frames("empty", RUN);
            ratios.push_back(ours / theirs);
            emptyRatios.push_back(oursEmpty / theirsEmpty);
            std::printf("%-12d %10.3f %10.3f %8.3f %12.3f %12.3f %8.3f\n", a + 1, ours, theirs,
                        ours / theirs, oursEmpty, theirsEmpty, oursEmpty / theirsEmpty);
        }
        std::printf("median ratio engine / libtcod OpenGL 2: %.3f (empty frames %.3f)\n",
                    bench::median(ratios), bench::median(emptyRatios));
    }
    if (peer.pid > 0 && peer.stop() != 0) {
        status = 1;
    }
    DisplayManager::getInstance().shutDown();
    WorldManager::getInstance().shutDown();
    LogManager::getInstance().shutDown();
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return status;
}
