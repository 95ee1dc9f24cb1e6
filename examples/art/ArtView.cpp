#include "ArtView.h"

#include <utility>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/world/WorldManager.h"

namespace art {

ArtView::ArtView(tq::CellArt picture, std::string missing)
    : picture(std::move(picture)), missing(std::move(missing)) {
    setType("ArtView");
}

int ArtView::eventHandler(const tq::Event* e) {
    if (e->getType() != tq::KEYBOARD_EVENT) {
        return 0;
    }
    const auto* key = static_cast<const tq::EventKeyboard*>(e);
    if (key->getKey() == tq::KeyboardKey::Q || key->getKey() == tq::KeyboardKey::ESCAPE) {
        tq::GameManager::getInstance().setGameOver();
    }
    return 1;
}

tq::Vector ArtView::topLeft() const {
    const tq::Box view = tq::WorldManager::getInstance().getView();
    const float x = view.corner.x + (view.horizontal - picture.getWidth()) / 2;
    const float y = view.corner.y + (view.vertical - picture.getHeight()) / 2;
    return tq::Vector(static_cast<float>(static_cast<int>(x)),
                      static_cast<float>(static_cast<int>(y)));
}

int ArtView::draw() {
    tq::DisplayManager& display = tq::DisplayManager::getInstance();
    const tq::Box view = tq::WorldManager::getInstance().getView();
    const tq::Vector bottom(view.corner.x + view.horizontal / 2, view.corner.y + view.vertical - 2);
    if (picture.isEmpty()) {
        display.drawString(tq::Vector(bottom.x, view.corner.y + view.vertical / 2), missing,
                           tq::WHITE);
    } else if (picture.draw(topLeft()) != 0) {
        return -1;
    }
    return display.drawString(bottom, "Q quits", tq::WHITE);
}

} // namespace art
