#pragma once

namespace tq {

// What kind of resource a manifest entry registers.
enum class AssetKind : int {
    SPRITE = 0,
    SOUND = 1,
    MUSIC = 2,
};

// One asset the game registers at set-up: file relative to the working
// directory, and the label the game objects ask for.
struct AssetEntry {
    AssetKind kind;
    const char* label;
    const char* file;
};

inline constexpr int ASSET_COUNT = 18;

// Registered in this order: sprites, then sound effects, then the music.
inline constexpr AssetEntry ASSET_MANIFEST[ASSET_COUNT] = {
    {AssetKind::SPRITE, "gamestart", "sprites/lw-spr-gamestart.txt"},
    {AssetKind::SPRITE, "background", "sprites/lw-spr-background.txt"},
    {AssetKind::SPRITE, "shadow", "sprites/lw-spr-shadow.txt"},
    {AssetKind::SPRITE, "castbar", "sprites/lw-spr-castbar.txt"},
    {AssetKind::SPRITE, "lure", "sprites/lw-spr-lure.txt"},
    {AssetKind::SPRITE, "lure-hit", "sprites/lw-spr-lure-hit.txt"},
    {AssetKind::SPRITE, "guppy", "sprites/lw-spr-guppy.txt"},
    {AssetKind::SPRITE, "boot", "sprites/lw-spr-boot.txt"},
    {AssetKind::SPRITE, "ampersalmon", "sprites/lw-spr-ampersalmon.txt"},
    {AssetKind::SPRITE, "eel", "sprites/lw-spr-eel.txt"},
    {AssetKind::SPRITE, "bluefish", "sprites/lw-spr-bluefish.txt"},
    {AssetKind::SPRITE, "flounder", "sprites/lw-spr-flounder.txt"},
    {AssetKind::SPRITE, "yellowfin", "sprites/lw-spr-yellowfin.txt"},
    {AssetKind::SOUND, "reel", "sounds/lw-fishing-reel.mp3"},
    {AssetKind::SOUND, "splash", "sounds/lw-splash.mp3"},
    {AssetKind::SOUND, "bite", "sounds/lw-bite.mp3"},
    {AssetKind::SOUND, "catch", "sounds/lw-catch.mp3"},
    {AssetKind::MUSIC, "music", "sounds/lw-music.mp3"},
};

} // namespace tq
