#include "engine/world/ObjectList.h"

#include <algorithm>
#include <stdexcept>

namespace tq {

// Entries at count and beyond are never read, so they are left uninitialised.
ObjectList::ObjectList() : count(0) {}

ObjectList::ObjectList(const ObjectList& other) : count(other.count) {
    std::copy(other.items, other.items + other.count, items);
}

ObjectList& ObjectList::operator=(const ObjectList& other) {
    if (this != &other) {
        count = other.count;
        std::copy(other.items, other.items + other.count, items);
    }
    return *this;
}

int ObjectList::insert(Object* object) {
    if (count == MAX_OBJECTS) {
        return -1;
    }
    items[count++] = object;
    return 0;
}

int ObjectList::remove(Object* object) {
    for (int i = 0; i < count; ++i) {
        if (items[i] == object) {
            for (int j = i; j < count - 1; ++j) {
                items[j] = items[j + 1];
            }
            --count;
            return 0;
        }
    }
    return -1;
}

void ObjectList::clear() { count = 0; }

} // namespace tq
