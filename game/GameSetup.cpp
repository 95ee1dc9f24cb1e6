#include "game/GameSetup.h"

#include "engine/display/DisplayManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"
#include "game/AssetManifest.h"
#include "game/GameStart.h"
#include "game/Records.h"

namespace tq {

void loadAssets() {
    ResourceManager& resources = ResourceManager::getInstance();
    for (const AssetEntry& asset : ASSET_MANIFEST) {
        switch (asset.kind) {
        case AssetKind::SPRITE: resources.loadSprite(asset.file, asset.label); break;
        case AssetKind::SOUND: resources.loadSound(asset.file, asset.label); break;
        case AssetKind::MUSIC: resources.loadMusic(asset.file, asset.label); break;
        }
    }
}

void setUpGame() {
    // A new game: no earlier round's records held in memory.
    Records::forgetRun();
    loadAssets();
    const Box world(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    WorldManager::getInstance().setBoundary(world);
    WorldManager::getInstance().setView(world);
    new GameStart;
}

void toggleFullscreen() {
    DisplayManager& display = DisplayManager::getInstance();
    display.setFullscreen(!display.isFullscreen());
}

} // namespace tq
