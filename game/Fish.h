#pragma once

#include <string>

#include "engine/world/Object.h"

namespace tq {

class Event;
class EventCollision;

// A fish in the water: all look like the same shadow; species, rarity and
// length are rolled at creation and shown only when it is caught.
class Fish : public Object {
public:
    // The game's only source of randomness; std::rand unless replaced.
    using RandomSource = int (*)();
    static void setRandomSource(RandomSource source);

    // The species a fish can be, in the table's order: its name and rarity.
    static int speciesCount();
    static const char* speciesName(int index);
    static const char* speciesRarity(int index);
    // The rarity of a fish of this species and length: a long enough
    // Yellowfin Tuna is Legendary.
    static const char* rarityOf(int index, int length);

    // The rows fish swim in, top and bottom.
    static constexpr int TOP_ROW = 9;
    static constexpr int BOTTOM_ROW = 20;

    // A starter fish is always a Guppy. The fish rolls species, length and
    // row, in that order, and queues itself off screen to the left.
    explicit Fish(bool starter);

    // Handles out, collision, step and mouse events (1); 0 for the rest.
    int eventHandler(const Event* event) override;
    // The shadow, in another colour while the fish bites.
    int draw() override;

    // The spot left of the world on the fish's row, pushed further left
    // until it touches nothing, then moved there.
    void placeOffscreen();

    const std::string& getName() const;
    const std::string& getSpriteLabel() const;
    int getLength() const;
    const std::string& getRarity() const;
    int getSwimInterval() const;
    int getBiteTimer() const;
    int getBiteCooldown() const;
    int getMoveTimer() const;

private:
    void hit(const EventCollision* collision);
    void swim();
    void land();
    // The bite's window ended without a press.
    void getAway();
    void leave();

    std::string name;
    std::string spriteLabel;
    int length;
    std::string rarity;
    int swimInterval;
    int biteTimer;
    int biteCooldown;
    int moveTimer;
};

} // namespace tq
