#pragma once

#include "engine/display/CellArt.h"

namespace art {

// The committed sample: what makeSign() draws, saved by the engine itself
// (art --make-sample).
constexpr const char* SAMPLE_FILE = "sample.xp";
constexpr int SIGN_WIDTH = 32;
constexpr int SIGN_HEIGHT = 10;

// A framed sign in two layers: the board, its double frame, its words and a
// shadow below; on top, shades beside the title and a heart on the rule.
// The shadow's corners are transparent, so the ground shows through them.
tq::CellArt makeSign();

} // namespace art
