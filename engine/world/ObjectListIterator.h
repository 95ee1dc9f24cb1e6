#pragma once

namespace tq {

class Object;
class ObjectList;

// Walks a list by index. It reads the list's count at every call, so a walk
// over a live list also visits entries appended during the walk. Given no
// list, it logs so and walks an empty one.
class ObjectListIterator {
public:
    explicit ObjectListIterator(const ObjectList* list);

    void first();
    void next();
    bool isDone() const;
    // Throws std::out_of_range("Index out of range.") past the end.
    Object* currentObject() const;

private:
    const ObjectList* list;
    int index;
};

} // namespace tq
