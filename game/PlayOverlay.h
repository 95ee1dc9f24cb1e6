#pragma once

#include "engine/world/Object.h"

namespace tq {

// What holds play, drawn over the whole scene: the help, or the paused line.
// The world draws the newest object of the top altitude last, so the shell
// makes a new overlay each time one goes up or something else may have been
// made after it.
class PlayOverlay : public Object {
public:
    enum class Kind : int { HELP = 0, PAUSED = 1 };

    explicit PlayOverlay(Kind kind);

    int draw() override;

    Kind getKind() const;

private:
    Kind kind;
};

} // namespace tq
