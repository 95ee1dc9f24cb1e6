#include "engine/display/Animation.h"

#include "engine/display/Sprite.h"

namespace tq {

Animation::Animation() : sprite(nullptr), index(0), slowdownCount(0) {}

void Animation::setSprite(Sprite* newSprite) { sprite = newSprite; }
Sprite* Animation::getSprite() const { return sprite; }
void Animation::setIndex(int newIndex) { index = newIndex; }
int Animation::getIndex() const { return index; }
void Animation::setSlowdownCount(int newCount) { slowdownCount = newCount; }
int Animation::getSlowdownCount() const { return slowdownCount; }

int Animation::draw(Vector position) {
    if (sprite == nullptr) {
        return -1;
    }
    const int current = index;
    const int frameCount = sprite->getFrameCount();
    if (current >= 0 && current < frameCount) {
        sprite->getFrame(current).draw(position, sprite->getColor());
    }
    if (slowdownCount == -1) {
        return 0;
    }
    // 64-bit sums: counts set from outside may sit at the int limits.
    const long long count = static_cast<long long>(slowdownCount) + 1;
    if (count < sprite->getSlowdown()) {
        slowdownCount = static_cast<int>(count);
    } else {
        const long long next = static_cast<long long>(current) + 1;
        index = next < frameCount ? static_cast<int>(next) : 0;
        slowdownCount = 0;
    }
    return 0;
}

} // namespace tq
