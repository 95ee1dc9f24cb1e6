#pragma once

#include <string>

namespace tq::platform {

// A PNG image's size in pixels, read from its header alone (the signature,
// then the IHDR chunk that must come first), so a tile sheet is checked
// before any display opens. 0 with the size; -1 with a short reason for
// anything else: "it is missing", "it is not a PNG image", "it is a FIFO".
int readPngSize(const std::string& path, int& width, int& height, std::string& reason);

} // namespace tq::platform
