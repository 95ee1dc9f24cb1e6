#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DungeonMap.h"
#include "Sight.h"
#include "engine/toolkit/DijkstraMap.h"
#include "engine/world/Object.h"

namespace dungeon {

class Goblin;
class Hero;

// The rules of one crawl: builds each level from its seed, keeps the hero's
// health, gold and kills, draws the status line, and takes the hero down
// the stairs. When the hero dies it draws the epitaph: R starts a new crawl,
// Q or Escape quits (at any time). It is invisible and never collides.
class Crawl : public tq::Object {
public:
    static constexpr int HEALTH = 12;
    static constexpr int POTION_HEALS = 5;

    // Builds level 1 of the dungeon the seed names.
    Crawl(std::string name, std::uint32_t seed);

    int eventHandler(const tq::Event* event) override;
    int draw() override;

    // The hero's own move met something: gold and potions are picked up,
    // the stairs lead down, a goblin is attacked.
    void heroMeets(tq::Object* other);
    // The goblin stepped into the hero.
    void goblinBites(Goblin* goblin);

    // None while the hero is dead.
    Hero* getHero() const { return hero; }
    const DungeonMap& getMap() const { return *map; }
    // What the hero sees from where it stands now, and has seen of the level.
    const Sight& sight();
    // The next cell from `from` on a shortest way to the hero, along rows
    // and columns; `from` itself when there is none or no hero.
    Spot chaseStep(Spot from);
    const std::string& getName() const { return name; }
    std::uint32_t getSeed() const { return seed; }
    int getLevel() const { return level; }
    int getHealth() const { return health; }
    int getGold() const { return gold; }
    int getKills() const { return kills; }
    bool isOver() const { return over; }
    // The last thing that happened, as the status line tells it.
    const std::string& getMessage() const { return message; }
    // Counts every level built, restarts included, so that a goblin of a
    // level being cleared away knows it is no longer in play.
    int getLevelSerial() const { return serial; }

    // The seed of a level of this crawl: one crawl, the same levels.
    std::uint32_t levelSeed(int n) const;
    // Frames between two goblin steps, and a goblin's health, by level.
    static int goblinPace(int n);
    static int goblinHealth(int n);

private:
    void buildLevel();
    // Marks every object but the crawl for deletion.
    void clearLevel();
    void heroDies();
    void say(std::string text);

    std::string name;
    std::uint32_t seed;
    std::unique_ptr<DungeonMap> map;
    Sight view; // kept for the crawl: the pieces of a level being cleared still ask it
    // Every floor cell's steps to the hero, along rows and columns, made
    // again when the hero stands somewhere new.
    tq::toolkit::DijkstraMap chase{tq::toolkit::Steps{false, 1.0f}};
    Spot chaseGoal{-1, -1};
    Hero* hero = nullptr;
    int level = 1;
    int health = HEALTH;
    int gold = 0;
    int kills = 0;
    int serial = 0;
    bool over = false;
    bool descending = false;
    std::string message;
};

} // namespace dungeon
