// libtcod's side of peer_bench: an 80 x 24 console through libtcod's OpenGL 2
// renderer, drawing frames on request. Reads commands from stdin, one a line:
// "changing N" draws N frames whose every cell changes, "empty N" presents
// N frames of an unchanged blank console; each answers with the mean
// milliseconds per frame on stdout. "quit" or the end of input stops it.

#include <SDL.h>
#include <libtcod.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int COLUMNS = 80;
constexpr int ROWS = 24;

const TCOD_color_t COLOURS[] = {{255, 0, 0},   {0, 255, 0},   {255, 255, 0},  {0, 0, 255},
                                {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

int frameNumber = 0;

void changingConsole(TCOD_Console* console) {
    ++frameNumber;
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLUMNS; ++x) {
            const int ch = '!' + (x + y * 80 + frameNumber) % 94;
            TCOD_console_put_char_ex(console, x, y, ch, COLOURS[(x + y + frameNumber) % 7],
                                     TCOD_color_t{0, 0, 0});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tcod_frames FONT.ttf\n");
        return 2;
    }
    // The engine's cell at scale 1 is 13 x 32 pixels: the same window.
    TCOD_Tileset* tileset = TCOD_load_truetype_font_(argv[1], 13, 32);
    if (tileset == nullptr) {
        std::fprintf(stderr, "tcod_frames: %s\n", TCOD_get_error());
        return 1;
    }
    TCOD_ContextParams params{};
    params.tcod_version = TCOD_COMPILEDVERSION;
    params.columns = COLUMNS;
    params.rows = ROWS;
    params.renderer_type = TCOD_RENDERER_OPENGL2;
    params.tileset = tileset;
    params.vsync = 1;
    params.window_title = "libtcod peer";
    // Beside the engine's window, so neither covers the other.
    params.window_x = 1100;
    params.window_y = 0;
    params.window_xy_defined = true;
    TCOD_Context* context = nullptr;
    if (TCOD_context_new(&params, &context) < 0) {
        std::fprintf(stderr, "tcod_frames: %s\n", TCOD_get_error());
        return 1;
    }
    TCOD_Console* console = TCOD_console_new(COLUMNS, ROWS);
    char line[64];
    int status = 0;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char what[16] = {0};
        int frames = 0;
        if (std::sscanf(line, "%15s %d", what, &frames) < 1 || std::strcmp(what, "quit") == 0) {
            break;
        }
        const bool changing = std::strcmp(what, "changing") == 0;
        if (changing) {
            TCOD_console_clear(console);
        }
        double total = 0.0;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (changing) {
                changingConsole(console);
            }
            if (TCOD_context_present(context, console, nullptr) < 0) {
                status = 1;
            }
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
            }
            total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
        std::printf("%.6f\n", frames > 0 ? total / frames : 0.0);
        std::fflush(stdout);
    }
    TCOD_console_delete(console);
    TCOD_context_delete(context);
    TCOD_tileset_delete(tileset);
    return status;
}
