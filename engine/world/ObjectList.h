#pragma once

#include <stdexcept>

namespace tq {

class Object;

// Capacity of every object list.
inline constexpr int MAX_OBJECTS = 1000;

// A fixed-capacity ordered list of object pointers. It never allocates and is
// copied by value; it does not own the objects.
class ObjectList {
public:
    ObjectList();
    // Copies only the entries in use: a snapshot costs what it holds.
    ObjectList(const ObjectList& other);
    ObjectList& operator=(const ObjectList& other);

    // Appends; -1 when full.
    int insert(Object* object);
    // Removes the first occurrence, keeping the order; -1 when absent.
    int remove(Object* object);
    void clear();
    int getCount() const { return count; }
    bool isEmpty() const { return count == 0; }
    bool isFull() const { return count == MAX_OBJECTS; }

    // Entry access for iterators; throws std::out_of_range("Index out of
    // range.") outside 0 .. count - 1.
    Object* at(int index) const {
        if (index < 0 || index >= count) {
            throw std::out_of_range("Index out of range.");
        }
        return items[index];
    }

    // For range-for: `for (Object* object : list)`. Inserting or removing
    // while walking is not allowed; walk a copy instead.
    Object* const* begin() const { return items; }
    Object* const* end() const { return items + count; }

private:
    int count;
    Object* items[MAX_OBJECTS];
};

} // namespace tq
