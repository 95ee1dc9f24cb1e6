#include "engine/world/ObjectListIterator.h"

#include "engine/core/LogManager.h"
#include "engine/world/ObjectList.h"

namespace tq {

namespace {
const ObjectList& noList() {
    static const ObjectList empty;
    return empty;
}
} // namespace

ObjectListIterator::ObjectListIterator(const ObjectList* walked)
    : list(walked != nullptr ? walked : &noList()), index(0) {
    if (walked == nullptr) {
        LogManager::getInstance().writeLog("ObjectListIterator: No list to walk.");
    }
}

void ObjectListIterator::first() { index = 0; }
void ObjectListIterator::next() { ++index; }
bool ObjectListIterator::isDone() const { return index >= list->getCount(); }
Object* ObjectListIterator::currentObject() const { return list->at(index); }

} // namespace tq
