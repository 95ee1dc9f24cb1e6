#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/web/WebBackend.h"

namespace tq::platform {

namespace {

// A page always has its canvas; the backend says when it cannot draw.
bool canvasAvailable(std::shared_ptr<void>&) { return true; }

std::unique_ptr<DisplayBackend> makeCanvas(const DisplaySettings& settings) {
    auto canvas = std::make_unique<web::WebBackend>(settings.geometry);
    if (settings.titleChosen) {
        canvas->setTitle(settings.title);
    }
    // Unchosen, the page's own web font is the engine's.
    if (settings.fontChosen) {
        canvas->setFontFile(settings.fontFile);
    }
    canvas->setTileset(settings.tileset);
    return canvas;
}

const DisplayEntry CANVAS_DISPLAY{"window", canvasAvailable, makeCanvas};

} // namespace

const DisplayEntry* windowDisplay() { return &CANVAS_DISPLAY; }

// A terminal asked for shows in the canvas too.
const DisplayEntry* terminalDisplay() { return nullptr; }

} // namespace tq::platform
