// Counts the bytes the terminal display sends per frame: the game's title
// once drawn, the play scene with the pointer moving, and a screen whose
// every cell changes every frame, each next to a full repaint.
//
//   terminal_bytes [frames]
//
// The game runs in a pseudo-terminal of 80 x 24 (TERM=xterm-256color) that
// this program reads; it needs no display and works in build/run.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "game/GameSetup.h"

namespace {

using namespace tq;

// The far end of the pseudo-terminal. A reader thread empties it as the
// game writes, since the terminal holds only a few kilobytes.
struct Terminal {
    int master = -1;
    int slave = -1;
    std::atomic<std::size_t> received{0};
    std::atomic<bool> stop{false};
    std::size_t counted = 0;
    std::thread reader;

    void startReading() {
        reader = std::thread([this] {
            char buffer[1 << 16];
            while (!stop) {
                struct pollfd ready = {master, POLLIN, 0};
                if (poll(&ready, 1, 50) <= 0) {
                    continue;
                }
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n > 0) {
                    received += static_cast<std::size_t>(n);
                }
            }
        });
    }

    void stopReading() {
        stop = true;
        reader.join();
    }

    // Everything sent since the last call. The tty hands data on a moment
    // after it is written, so wait until it has been quiet for a while.
    std::size_t drain() {
        std::size_t seen = received;
        for (int quiet = 0; quiet < 3;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::size_t now = received;
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        const std::size_t bytes = seen - counted;
        counted = seen;
        return bytes;
    }

    void type(const std::string& bytes) const {
        if (write(master, bytes.data(), bytes.size()) < 0) {
            std::perror("terminal_bytes: write");
        }
    }

    void resize(unsigned short columns, unsigned short rows) const {
        struct winsize size = {rows, columns, 0, 0};
        ioctl(master, TIOCSWINSZ, &size);
    }
};

struct Figures {
    std::string name;
    std::vector<std::size_t> bytes;

    double mean() const {
        double sum = 0;
        for (std::size_t b : bytes) {
            sum += static_cast<double>(b);
        }
        return bytes.empty() ? 0.0 : sum / static_cast<double>(bytes.size());
    }
    std::size_t max() const {
        return bytes.empty() ? 0 : *std::max_element(bytes.begin(), bytes.end());
    }
};

// Time spent in frames, without the waits for the terminal.
double frameSeconds = 0.0;

void frame(Terminal& terminal, Figures& figures) {
    const auto began = std::chrono::steady_clock::now();
    GameManager::getInstance().runFrame();
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    figures.bytes.push_back(terminal.drain());
}

// A full repaint of whatever the screen shows: a change of size makes the
// display paint every cell again at the next frame.
std::size_t fullRepaint(Terminal& terminal) {
    terminal.resize(81, 24);
    raise(SIGWINCH);
    GameManager::getInstance().runFrame();
    const std::size_t bytes = terminal.drain();
    terminal.resize(80, 24);
    raise(SIGWINCH);
    GameManager::getInstance().runFrame();
    terminal.drain();
    return bytes;
}

std::string sgrMove(int column, int row) {
    return "\x1b[<35;" + std::to_string(column + 1) + ";" + std::to_string(row + 1) + "M";
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    std::filesystem::current_path(TQ_RUN_DIR);
    // The scripted casts' catches go to records of their own, not the player's.
    char data[] = "/tmp/tesselink-bench-XXXXXX";
    if (mkdtemp(data) != nullptr) {
        setenv("XDG_DATA_HOME", data, 1);
    }

    Terminal terminal;
    struct winsize size = {24, 80, 0, 0};
    if (openpty(&terminal.master, &terminal.slave, nullptr, nullptr, &size) != 0) {
        std::perror("terminal_bytes: openpty");
        return 1;
    }
    terminal.startReading();
    // The game draws on standard output; the figures go to the real one.
    const int report = dup(STDOUT_FILENO);
    FILE* out = fdopen(report, "w");
    dup2(terminal.slave, STDIN_FILENO);
    dup2(terminal.slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);

    GameManager& game = GameManager::getInstance();
    DisplayManager& display = DisplayManager::getInstance();
    display.requestDisplay(DisplayRequest::TERMINAL);
    game.startUp();
    if (!display.isStarted()) {
        std::fprintf(out,
                     "terminal_bytes: the terminal display did not start (see tesselink.log)\n");
        game.shutDown();
        terminal.stopReading();
        return 1;
    }
    terminal.drain();

    // Every cell changes every frame, to a letter and colour no other cell
    // predicts, so that no shift or scroll can stand in for redrawing it.
    Figures everyCell{"every cell changes", {}};
    std::vector<int> shown(78 * 24, -1);
    unsigned seed = 12345;
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 78; ++x) {
                int& cell = shown[static_cast<std::size_t>(y * 78 + x)];
                int k = cell;
                while (k == cell) {
                    seed = seed * 1103515245u + 12345u;
                    k = static_cast<int>((seed >> 16) % (26 * 7));
                }
                cell = k;
                display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                               static_cast<char>('A' + k % 26), static_cast<Color>(1 + k / 26));
            }
        }
        display.swapBuffers();
        everyCell.bytes.push_back(terminal.drain());
    }
    const std::size_t everyCellRepaint = everyCell.bytes.front();

    setUpGame();
    Figures titleFirst{"title, first frame", {}};
    frame(terminal, titleFirst);
    Figures title{"title, once drawn", {}};
    for (int f = 0; f < frames; ++f) {
        frame(terminal, title);
    }
    const std::size_t titleRepaint = fullRepaint(terminal);

    terminal.type("p");
    Figures start{"P: title to play", {}};
    frame(terminal, start);
    Figures play{"play, pointer moving", {}};
    frameSeconds = 0.0;
    for (int f = 0; f < frames; ++f) {
        // Sweeps the shore and back; clicks now and then charge and cast.
        const int column = 5 + (f % 136 < 68 ? f % 136 : 135 - f % 136);
        terminal.type(sgrMove(column, 22));
        if (f % 45 == 20 || f % 45 == 32) {
            terminal.type("\x1b[<0;" + std::to_string(column + 1) + ";23M");
        }
        frame(terminal, play);
    }
    const double playSeconds = frameSeconds;
    const std::size_t playRepaint = fullRepaint(terminal);
    game.shutDown();
    terminal.drain();
    terminal.stopReading();

    std::fprintf(out, "Bytes sent to an 80 x 24 xterm-256color pseudo-terminal per frame\n");
    std::fprintf(out, "%-26s %10s %10s %14s\n", "scene", "mean", "max", "full repaint");
    const auto row = [&](const Figures& f, std::size_t repaint) {
        std::fprintf(out, "%-26s %10.1f %10zu %14zu\n", f.name.c_str(), f.mean(), f.max(), repaint);
    };
    row(titleFirst, titleRepaint);
    row(title, titleRepaint);
    row(start, playRepaint);
    row(play, playRepaint);
    row(everyCell, everyCellRepaint);
    std::fprintf(out, "(%d frames each; a play frame takes %.3f ms of the 33)\n", frames,
                 1000.0 * playSeconds / frames);
    std::fclose(out);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return 0;
}
