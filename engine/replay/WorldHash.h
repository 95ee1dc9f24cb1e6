#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

class Object;

// A fingerprint of the world: every object's type, position, velocity,
// altitude, sprite and animation frame, in object id order (FNV-1a, 64
// bits). A short digest per object lets a mismatch be traced to the first
// object that differs.
struct WorldHash {
    std::uint64_t hash = 0;
    // One 16-bit digest per object, in id order.
    std::vector<std::uint16_t> objects;

    // The world as it is now.
    static WorldHash ofWorld();
    // One object's 64-bit hash.
    static std::uint64_t ofObject(const Object& object);

    // The index of the first object whose digest differs, or where one list
    // runs out; -1 when every digest agrees (the whole hash may still differ).
    static int firstDifference(const std::vector<std::uint16_t>& expected,
                               const std::vector<std::uint16_t>& actual);
    // "Fish (id 12), object 4 of 9" for the live object at an index of the
    // id-ordered world; "" outside it.
    static std::string describeObject(int index);
};

// FNV-1a, 64 bits, for hashing bytes in steps.
class Fnv1a {
public:
    void add(const void* data, std::size_t size);
    void addString(const std::string& text);
    void addInt(std::int64_t value);
    void addFloat(float value);
    std::uint64_t value() const { return state; }

private:
    std::uint64_t state = 14695981039346656037ull;
};

} // namespace tq
