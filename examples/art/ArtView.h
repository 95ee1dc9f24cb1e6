#pragma once

#include <string>

#include "engine/display/CellArt.h"
#include "engine/world/Object.h"

namespace art {

// Shows a picture in the middle of the view, or a line saying why there is
// none; Q or Escape ends the game.
class ArtView : public tq::Object {
public:
    ArtView(tq::CellArt picture, std::string missing);
    int eventHandler(const tq::Event* e) override;
    int draw() override;

    // Where the picture's top-left cell goes.
    tq::Vector topLeft() const;

private:
    tq::CellArt picture;
    std::string missing;
};

} // namespace art
