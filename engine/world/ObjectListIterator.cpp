#include "engine/world/ObjectListIterator.h"

#include "engine/world/ObjectList.h"

namespace tq {

ObjectListIterator::ObjectListIterator(const ObjectList* walked) : list(walked), index(0) {}

void ObjectListIterator::first() { index = 0; }
void ObjectListIterator::next() { ++index; }
bool ObjectListIterator::isDone() const { return index >= list->getCount(); }
Object* ObjectListIterator::currentObject() const { return list->at(index); }

} // namespace tq
