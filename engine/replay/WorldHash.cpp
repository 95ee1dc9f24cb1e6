#include "engine/replay/WorldHash.h"

#include <algorithm>
#include <cstring>

#include "engine/display/Sprite.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectList.h"
#include "engine/world/WorldManager.h"

namespace tq {

namespace {

std::vector<const Object*> objectsInIdOrder() {
    const ObjectList all = WorldManager::getInstance().getAllObjects();
    std::vector<const Object*> sorted;
    sorted.reserve(static_cast<std::size_t>(all.getCount()));
    for (int i = 0; i < all.getCount(); ++i) {
        sorted.push_back(all.at(i));
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Object* a, const Object* b) { return a->getId() < b->getId(); });
    return sorted;
}

} // namespace

void Fnv1a::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        state ^= bytes[i];
        state *= 1099511628211ull;
    }
}

void Fnv1a::addString(const std::string& text) {
    addInt(static_cast<std::int64_t>(text.size()));
    add(text.data(), text.size());
}

void Fnv1a::addInt(std::int64_t value) {
    // Byte by byte, low first: the same on any host.
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
    add(bytes, sizeof bytes);
}

void Fnv1a::addFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    addInt(bits);
}

std::uint64_t WorldHash::ofObject(const Object& object) {
    Fnv1a fnv;
    fnv.addString(object.getType());
    const Vector position = object.getPosition();
    fnv.addFloat(position.x);
    fnv.addFloat(position.y);
    const Vector velocity = object.getVelocity();
    fnv.addFloat(velocity.x);
    fnv.addFloat(velocity.y);
    fnv.addInt(object.getAltitude());
    const Animation& animation = object.getAnimation();
    const Sprite* sprite = animation.getSprite();
    fnv.addString(sprite != nullptr ? sprite->getLabel() : std::string());
    fnv.addInt(animation.getIndex());
    return fnv.value();
}

WorldHash WorldHash::ofWorld() {
    WorldHash result;
    Fnv1a world;
    const std::vector<const Object*> objects = objectsInIdOrder();
    world.addInt(static_cast<std::int64_t>(objects.size()));
    result.objects.reserve(objects.size());
    for (const Object* object : objects) {
        const std::uint64_t one = ofObject(*object);
        world.addInt(static_cast<std::int64_t>(one));
        result.objects.push_back(
            static_cast<std::uint16_t>((one ^ (one >> 16) ^ (one >> 32) ^ (one >> 48)) & 0xFFFF));
    }
    result.hash = world.value();
    return result;
}

int WorldHash::firstDifference(const std::vector<std::uint16_t>& expected,
                               const std::vector<std::uint16_t>& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) {
            return static_cast<int>(i);
        }
    }
    return expected.size() == actual.size() ? -1 : static_cast<int>(common);
}

std::string WorldHash::describeObject(int index) {
    const std::vector<const Object*> objects = objectsInIdOrder();
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) {
        return std::string();
    }
    const Object* object = objects[static_cast<std::size_t>(index)];
    return object->getType() + " (id " + std::to_string(object->getId()) + "), object " +
           std::to_string(index + 1) + " of " + std::to_string(objects.size());
}

} // namespace tq
