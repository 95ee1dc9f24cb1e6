#include "engine/world/Geometry.h"

#include "engine/world/WorldManager.h"

namespace tq {

Vector worldToView(Vector worldPosition) {
    return worldPosition - WorldManager::getInstance().getView().corner;
}

Vector viewToWorld(Vector viewPosition) {
    return viewPosition + WorldManager::getInstance().getView().corner;
}

} // namespace tq
