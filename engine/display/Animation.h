#pragma once

#include "engine/types/Vector.h"

namespace tq {

class Sprite;

// An object's playback position in a shared sprite.
class Animation {
public:
    Animation();

    // Stores the pointer only; index and count keep their values.
    void setSprite(Sprite* newSprite);
    Sprite* getSprite() const;

    void setIndex(int newIndex);
    int getIndex() const;

    // -1 freezes the animation on its current frame.
    void setSlowdownCount(int newCount);
    int getSlowdownCount() const;

    // Draws the current frame centred on the position, then advances.
    // -1 (nothing drawn, nothing advanced) without a sprite.
    int draw(Vector position);

private:
    Sprite* sprite;
    int index;
    int slowdownCount;
};

} // namespace tq
