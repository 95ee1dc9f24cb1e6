#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Crawl.h"
#include "Dungeon.h"
#include "Goblin.h"
#include "Hero.h"
#include "NamePrompt.h"
#include "Piece.h"
#include "WallJoins.h"
#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/resources/ResourceManager.h"
#include "engine/testing/GameTest.h"
#include "engine/types/Rgb.h"
#include "engine/world/WorldManager.h"

namespace tq::test {
namespace {

using dungeon::Crawl;
using dungeon::DungeonMap;
using dungeon::Goblin;
using dungeon::Spot;
using dungeon::WallJoins;

// The Dungeon played frame by frame on the engine's test support: the null
// display, scripted keys and typed text. Each test clears the level's
// goblins and things away and places its own, so that what happens does not
// hang on where a seed put them.
class DungeonTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::filesystem::create_directory_symlink(TQ_DUNGEON_DIR "/sounds", workDir() / "sounds");
        ASSERT_EQ(dungeon::loadDungeonAssets(), 0);
        dungeon::setUpDungeon();
    }

    Crawl* begin(std::uint32_t seed = 7) {
        Crawl* crawl = dungeon::startCrawl(seed, "Ada");
        for (const char* type : {"Goblin", "Gold", "Potion", "Stairs"}) {
            for (Object* o : WorldManager::getInstance().objectsOfType(type)) {
                WorldManager::getInstance().markForDelete(o);
            }
        }
        frames(1);
        return crawl;
    }

    static std::vector<Object*> all(const std::string& type) {
        std::vector<Object*> found;
        for (Object* o : WorldManager::getInstance().objectsOfType(type)) {
            found.push_back(o);
        }
        return found;
    }
    static Crawl* crawl() {
        const std::vector<Object*> c = all("Crawl");
        return c.size() == 1 ? static_cast<Crawl*>(c[0]) : nullptr;
    }
    static Spot heroAt() { return crawl()->getHero()->getSpot(); }
    static void put(Object* o, Spot s) {
        o->setPosition(Vector(static_cast<float>(s.x), static_cast<float>(s.y)));
    }
    static Object* item(const std::string& type, Spot s) {
        return new dungeon::Piece(type, '?', dungeon::Ink::GOLD, s, PASSABLE);
    }
    // A key pressed and released, and the frame that takes it.
    void key(KeyboardKey k) {
        tapKey(k);
        runFrames(1);
    }
    // Characters as the display sends them once typed ('\b' taps Backspace),
    // and the frame that takes them.
    void type(const std::string& text) {
        for (const char c : text) {
            if (c == '\b') {
                tapKey(KeyboardKey::BACKSPACE);
            } else {
                queueInput(platform::NullBackend::textEntered(static_cast<char32_t>(c)));
            }
        }
        runFrames(1);
    }
    void frames(int n) { runFrames(n); }
    // A floor cell with floor to its right and below both, and rock above
    // both: the top-left corner of a room.
    static Spot roomCorner(const DungeonMap& map) {
        for (int y = 1; y < map.getHeight() - 1; ++y) {
            for (int x = 1; x < map.getWidth() - 1; ++x) {
                if (map.isFloor({x, y}) && map.isFloor({x + 1, y}) && map.isFloor({x, y + 1}) &&
                    map.isFloor({x + 1, y + 1}) && !map.isFloor({x, y - 1}) &&
                    !map.isFloor({x + 1, y - 1})) {
                    return Spot{x, y};
                }
            }
        }
        ADD_FAILURE() << "no room corner";
        return Spot{};
    }
    // A line of the box-drawing block, or the lone pillar.
    static bool isWallGlyph(char32_t c) {
        return (c >= 0x2500 && c <= 0x257F) || c == dungeon::WallJoins::PILLAR;
    }
    static int away(Spot a, Spot b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
    // The first floor cell, row by row, that passes the test.
    template <class Test> static Spot firstFloor(const DungeonMap& map, Test test) {
        for (int y = 0; y < map.getHeight(); ++y) {
            for (int x = 0; x < map.getWidth(); ++x) {
                if (map.isFloor({x, y}) && test(Spot{x, y})) {
                    return Spot{x, y};
                }
            }
        }
        ADD_FAILURE() << "no such floor";
        return Spot{};
    }
};

TEST_F(DungeonTest, WallsStopTheHeroWhoSlidesAlongThemAndTakesOnlyWhatItStepsOn) {
    Crawl* c = begin();
    const Spot corner = roomCorner(c->getMap());
    put(c->getHero(), corner);
    item("Gold", Spot{corner.x + 1, corner.y + 1});

    key(KeyboardKey::UP);
    EXPECT_EQ(heroAt(), corner) << "rock above";
    key(KeyboardKey::K);
    EXPECT_EQ(heroAt(), corner);
    key(KeyboardKey::RIGHT);
    frames(1);
    EXPECT_EQ(heroAt(), (Spot{corner.x + 1, corner.y})) << "along the wall it touches";
    EXPECT_EQ(all("Gold").size(), 1u) << "gold in the next cell stays there";
    const Vector below(static_cast<float>(corner.x + 1), static_cast<float>(corner.y + 1));
    int gold = 0;
    for (const Object* o : WorldManager::getInstance().objectsAt(below)) {
        gold += o->getType() == "Gold" ? 1 : 0;
    }
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(c->getGold(), 0);

    key(KeyboardKey::J);
    frames(1);
    EXPECT_EQ(heroAt(), (Spot{corner.x + 1, corner.y + 1}));
    EXPECT_TRUE(all("Gold").empty());
    EXPECT_EQ(WorldManager::getInstance().objectsAt(below).getCount(), 1) << "the hero alone";
    EXPECT_GT(c->getGold(), 0);
    EXPECT_EQ(c->getMessage().rfind("You find", 0), 0u) << c->getMessage();
    key(KeyboardKey::KEYPAD_4);
    EXPECT_EQ(heroAt(), (Spot{corner.x, corner.y + 1})) << "the keypad walks too";
    key(KeyboardKey::H);
    EXPECT_EQ(heroAt(), (Spot{corner.x, corner.y + 1})) << "rock to the left of the room";
    EXPECT_EQ(countLog("WorldManager: Move cancelled for object Hero"), 0) << "the quiet log";
}

TEST_F(DungeonTest, GoblinsWakeOnSightChaseOnTheirTimerAndBiteOnlyFromBeside) {
    Crawl* c = begin();
    const DungeonMap& map = c->getMap();
    const Spot hero = map.getRooms().front().centre();
    put(c->getHero(), hero);
    const int pace = Crawl::goblinPace(1);
    // One in sight three steps away, one the hero cannot see.
    const Spot nearFrom = firstFloor(
        map, [&](Spot s) { return map.distance(hero, s) == 3 && c->sight().isVisible(s); });
    auto* near = new Goblin(c, nearFrom, 5, pace);
    const Spot farFrom = firstFloor(
        map, [&](Spot s) { return map.distance(hero, s) > 3 && !c->sight().isVisible(s); });
    auto* far = new Goblin(c, farFrom, 5, pace);

    frames(pace - 1);
    EXPECT_EQ(map.distance(near->getSpot(), hero), 3) << "not before its timer";
    frames(1);
    EXPECT_TRUE(near->isAwake());
    EXPECT_EQ(map.distance(near->getSpot(), hero), 2);
    frames(pace);
    EXPECT_EQ(map.distance(near->getSpot(), hero), 1);
    EXPECT_EQ(c->getHealth(), Crawl::HEALTH);
    frames(pace);
    EXPECT_EQ(map.distance(near->getSpot(), hero), 1) << "the hero's cell is taken";
    EXPECT_LT(c->getHealth(), Crawl::HEALTH) << "a bite";
    EXPECT_EQ(c->getMessage(), "The goblin bites you.");
    EXPECT_EQ(far->getSpot(), farFrom) << "out of sight, asleep";
    EXPECT_FALSE(far->isAwake());

    // Once the hero stands where it sees the sleeper, it wakes, and then
    // follows the hero out of sight along the shortest way.
    WorldManager::getInstance().markForDelete(near);
    // Beside it: a neighbour is always in sight.
    put(c->getHero(), map.stepToward(farFrom, hero));
    ASSERT_TRUE(c->sight().isVisible(farFrom));
    frames(pace);
    EXPECT_TRUE(far->isAwake());
    put(c->getHero(), hero);
    const int before = map.distance(far->getSpot(), hero);
    frames(pace);
    EXPECT_EQ(map.distance(far->getSpot(), hero), before - 1) << "a chase, not a stare";
    WorldManager::getInstance().markForDelete(far);
    frames(1);

    // Diagonally beside the hero a goblin cannot bite: it steps beside first.
    const int health = c->getHealth();
    auto* diagonal = new Goblin(c, Spot{hero.x + 1, hero.y + 1}, 5, pace);
    frames(pace);
    EXPECT_EQ(away(diagonal->getSpot(), hero), 1);
    EXPECT_EQ(c->getHealth(), health);
    frames(pace);
    EXPECT_LT(c->getHealth(), health);
}

TEST_F(DungeonTest, WalkingIntoAGoblinFightsItUntilItDies) {
    Crawl* c = begin();
    const Spot hero = c->getMap().getRooms().front().centre();
    put(c->getHero(), hero);
    auto* goblin = new Goblin(c, Spot{hero.x + 1, hero.y}, 4, 100000);
    int blows = 0;
    while (!all("Goblin").empty() && blows < 10) {
        key(KeyboardKey::RIGHT);
        ++blows;
        EXPECT_EQ(heroAt(), hero) << "the goblin blocks the way";
        if (c->getKills() == 0) {
            EXPECT_EQ(c->getMessage(), "You hit the goblin.");
            EXPECT_LT(goblin->getHealth(), 4);
        }
        frames(1);
    }
    EXPECT_GE(blows, 2) << "one or two a blow";
    EXPECT_LE(blows, 4);
    EXPECT_EQ(c->getKills(), 1);
    EXPECT_EQ(c->getMessage(), "You kill the goblin!");
    key(KeyboardKey::L);
    EXPECT_EQ(heroAt(), (Spot{hero.x + 1, hero.y})) << "the way is free";
}

TEST_F(DungeonTest, PotionsHealUpToTheMostAndTheStairsLeadDown) {
    Crawl* c = begin();
    const Spot hero = c->getMap().getRooms().front().centre();
    put(c->getHero(), hero);
    auto* goblin = new Goblin(c, Spot{hero.x, hero.y - 1}, 5, 1);
    frames(4);
    WorldManager::getInstance().markForDelete(goblin);
    frames(1);
    const int hurt = c->getHealth();
    ASSERT_LT(hurt, Crawl::HEALTH - 1);
    ASSERT_GT(hurt, 0);

    item("Potion", Spot{hero.x + 1, hero.y});
    key(KeyboardKey::RIGHT);
    frames(1);
    EXPECT_EQ(c->getHealth(), std::min(Crawl::HEALTH, hurt + Crawl::POTION_HEALS));
    EXPECT_TRUE(all("Potion").empty());
    item("Potion", Spot{hero.x, hero.y});
    key(KeyboardKey::LEFT);
    frames(1);
    EXPECT_LE(c->getHealth(), Crawl::HEALTH) << "never above the most";

    item("Stairs", Spot{hero.x + 1, hero.y});
    key(KeyboardKey::RIGHT);
    frames(1);
    EXPECT_EQ(c->getLevel(), 2);
    EXPECT_EQ(countLog("Crawl: Ada enters level 2 (seed " + std::to_string(c->levelSeed(2)) + ")."),
              1);
    EXPECT_EQ(c->getMap().getSeed(), c->levelSeed(2));
    EXPECT_EQ(heroAt(), c->getMap().getStart());
    EXPECT_EQ(all("Hero").size(), 1u) << "the old level's hero went with it";
    EXPECT_EQ(all("Goblin").size(), 3u);
    EXPECT_EQ(all("Floor").size(), 1u);
    EXPECT_EQ(all("Wall").size(), c->getMap().getWalls().size());
    EXPECT_EQ(all("Goblin").size() > 0 ? static_cast<Goblin*>(all("Goblin")[0])->getPace() : 0,
              Crawl::goblinPace(2));
}

TEST_F(DungeonTest, TheThirdLevelIsACaveWhereTheHeroSeesOnlyItsSurroundings) {
    Crawl* c = begin();
    for (int level = 2; level <= 3; ++level) {
        const Spot hero = heroAt();
        const Spot next = c->getMap().isFloor({hero.x + 1, hero.y}) ? Spot{hero.x + 1, hero.y}
                                                                    : Spot{hero.x, hero.y + 1};
        item("Stairs", next);
        key(next.x > hero.x ? KeyboardKey::RIGHT : KeyboardKey::DOWN);
        frames(1);
        ASSERT_EQ(c->getLevel(), level);
    }
    const DungeonMap& map = c->getMap();
    EXPECT_TRUE(map.getRooms().empty()) << "a cave";
    EXPECT_EQ(all("Wall").size(), map.getWalls().size());
    EXPECT_EQ(all("Goblin").size(), 4u);
    EXPECT_EQ(heroAt(), map.getStart());
    const Spot stairs = map.getStairs();
    EXPECT_FALSE(c->sight().isVisible(stairs)) << "the far end of the cave";
    EXPECT_EQ(screen().getShownCell(stairs.x, stairs.y).ch, ' ');
    EXPECT_EQ(screen().getShownCell(heroAt().x, heroAt().y).ch, '@');
}

TEST_F(DungeonTest, DeathShowsTheEpitaphAndRStartsANewCrawl) {
    Crawl* c = begin();
    const Spot hero = c->getMap().getRooms().front().centre();
    put(c->getHero(), hero);
    new Goblin(c, Spot{hero.x - 1, hero.y}, 5, 1);
    frames(Crawl::HEALTH + 1);
    ASSERT_TRUE(c->isOver());
    EXPECT_EQ(c->getHealth(), 0);
    EXPECT_EQ(c->getHero(), nullptr);
    EXPECT_TRUE(all("Hero").empty());
    EXPECT_EQ(countLog("Crawl: Ada died on level 1 with 0 gold."), 1);
    frames(5);
    EXPECT_EQ(countLog("Crawl: Ada died on level 1 with 0 gold."), 1) << "one death";
    key(KeyboardKey::RIGHT);
    key(KeyboardKey::SPACE);
    frames(1);
    EXPECT_TRUE(c->isOver());

    key(KeyboardKey::R);
    frames(1);
    ASSERT_EQ(crawl(), c);
    EXPECT_FALSE(c->isOver());
    EXPECT_EQ(c->getSeed(), 8u) << "a new dungeon";
    EXPECT_EQ(c->getLevel(), 1);
    EXPECT_EQ(c->getHealth(), Crawl::HEALTH);
    EXPECT_EQ(c->getGold(), 0);
    ASSERT_NE(c->getHero(), nullptr);
    EXPECT_EQ(heroAt(), c->getMap().getStart());
    EXPECT_EQ(all("Goblin").size(), 2u);
    EXPECT_EQ(all("Floor").size(), 1u);
    EXPECT_FALSE(GameManager::getInstance().getGameOver());
}

TEST_F(DungeonTest, QAndEscapeQuit) {
    for (KeyboardKey k : {KeyboardKey::Q, KeyboardKey::ESCAPE}) {
        GameManager::getInstance().setGameOver(false);
        if (crawl() == nullptr) {
            begin();
        }
        key(k);
        EXPECT_TRUE(GameManager::getInstance().getGameOver()) << static_cast<int>(k);
    }
}

TEST_F(DungeonTest, F12SavesTheScreen) {
    begin();
    const platform::PixelImage shown = screenPixels();
    key(KeyboardKey::F12);
    EXPECT_FALSE(GameManager::getInstance().getGameOver());
    const std::vector<std::filesystem::path> saved = savedScreenshots();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(picturesMatch(shown, saved[0].string()));
}

// Typing a name: each case is the text typed before Enter ('\b' for
// Backspace), and the name the crawl starts with.
struct NameCase {
    std::string typed;
    std::string name;
};

class DungeonPromptTest : public DungeonTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DungeonPromptTest, TheNameTypedBeforeEnterIsTheAdventurers) {
    dungeon::startDungeon(3);
    frames(1);
    EXPECT_EQ(crawl(), nullptr) << "nothing before the name";
    type(GetParam().typed);
    key(KeyboardKey::ENTER);
    frames(1);
    ASSERT_NE(crawl(), nullptr);
    EXPECT_EQ(crawl()->getName(), GetParam().name);
    EXPECT_EQ(crawl()->getSeed(), 3u);
    EXPECT_TRUE(all("NamePrompt").empty());
    EXPECT_EQ(all("Hero").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Names, DungeonPromptTest,
                         ::testing::Values(NameCase{"Ada", "Ada"},
                                           NameCase{"", dungeon::NamePrompt::NAMELESS},
                                           NameCase{"  ", dungeon::NamePrompt::NAMELESS},
                                           NameCase{"  Bob 2 ", "Bob 2"}, NameCase{"xy\bz", "xz"},
                                           NameCase{"\b\bq", "q"},
                                           NameCase{"a\b", dungeon::NamePrompt::NAMELESS},
                                           NameCase{"O'Neil-7!", "O'Neil-7!"},
                                           NameCase{std::string(20, 'm'), std::string(16, 'm')}));

TEST_F(DungeonTest, ThePromptTakesTypedTextOnlyAndKeypadEnter) {
    dungeon::startDungeon(3);
    // Keys alone type nothing (the display sends the text after them), and
    // a character a cell cannot hold is left out.
    key(KeyboardKey::A);
    key(KeyboardKey::NUM1);
    queueInput(platform::NullBackend::textEntered(U'\u00e9'));
    queueInput(platform::NullBackend::textEntered(U'\t'));
    type("Zo");
    key(KeyboardKey::KEYPAD_ENTER);
    frames(1);
    ASSERT_NE(crawl(), nullptr);
    EXPECT_EQ(crawl()->getName(), "Zo");
}

// Both Enter keys in one frame: the prompt, on its way out after the first,
// begins no second crawl.
TEST_F(DungeonTest, TwoEntersInOneFrameBeginOneCrawl) {
    dungeon::startDungeon(3);
    type("Ada");
    tapKey(KeyboardKey::ENTER);
    tapKey(KeyboardKey::KEYPAD_ENTER);
    frames(2);
    EXPECT_EQ(all("Crawl").size(), 1u);
    EXPECT_EQ(all("Hero").size(), 1u);
}

TEST_F(DungeonTest, EscapeAtThePromptQuits) {
    dungeon::startDungeon(3);
    key(KeyboardKey::ESCAPE);
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
}

// The first screen: the start room's corners, and every wall the hero has
// seen, drawn as lines that meet their neighbours' lines.
TEST_F(DungeonTest, TheFirstScreenShowsWallsAsJoinedLines) {
    Crawl* c = dungeon::startCrawl(5, "Ada");
    frames(1);
    const DungeonMap& map = c->getMap();
    const dungeon::Room room = map.getRooms().front();
    ASSERT_TRUE(room.contains(heroAt()));
    struct Corner {
        Spot at;
        char32_t glyph;
    };
    int corners = 0;
    for (const Corner& k :
         {Corner{{room.x - 1, room.y - 1}, U'┌'}, Corner{{room.x + room.width, room.y - 1}, U'┐'},
          Corner{{room.x - 1, room.y + room.height}, U'└'},
          Corner{{room.x + room.width, room.y + room.height}, U'┘'}}) {
        if (c->sight().wasSeen(k.at)) {
            ++corners;
            EXPECT_EQ(charAt(k.at.x, k.at.y), k.glyph) << k.at.x << "," << k.at.y;
        }
    }
    EXPECT_GE(corners, 1) << "a corner of the start room in sight";

    // Arms of each glyph: north, east, south, west.
    const auto arms = [](char32_t g) -> unsigned {
        switch (g) {
        case U'─': return 2 | 8;
        case U'│': return 1 | 4;
        case U'┌': return 2 | 4;
        case U'┐': return 4 | 8;
        case U'└': return 1 | 2;
        case U'┘': return 1 | 8;
        case U'├': return 1 | 2 | 4;
        case U'┤': return 1 | 4 | 8;
        case U'┬': return 2 | 4 | 8;
        case U'┴': return 1 | 2 | 8;
        case U'┼': return 15;
        default: return 0;
        }
    };
    const WallJoins::Test isFloor = [&](Spot s) { return map.isFloor(s); };
    const WallJoins::Test seen = [&](Spot s) { return c->sight().wasSeen(s); };
    int lines = 0;
    for (const Spot w : map.getWalls()) {
        if (!seen(w)) {
            continue;
        }
        const char32_t g = charAt(w.x, w.y);
        const unsigned joins = WallJoins::joins(w, isFloor, seen);
        EXPECT_EQ(g, WallJoins::glyphOf(joins)) << w.x << "," << w.y;
        EXPECT_EQ(arms(g) & joins, joins) << w.x << "," << w.y;
        lines += joins != 0 ? 1 : 0;
        // A line leaving the cell enters its neighbour.
        EXPECT_EQ((joins & WallJoins::EAST) != 0,
                  (WallJoins::joins({w.x + 1, w.y}, isFloor, seen) & WallJoins::WEST) != 0);
        EXPECT_EQ((joins & WallJoins::SOUTH) != 0,
                  (WallJoins::joins({w.x, w.y + 1}, isFloor, seen) & WallJoins::NORTH) != 0);
    }
    EXPECT_GT(lines, 20);
}

TEST_F(DungeonTest, TheScreenShowsTheMapTheHeroAndTheStatusLine) {
    const platform::NullBackend* screen = &this->screen();

    dungeon::startDungeon(5);
    frames(1);
    EXPECT_NE(screen->getShownText().find("Who goes down into the dark?"), std::string::npos);
    type("Al");
    frames(1);
    EXPECT_NE(screen->getShownText().find("> Al_"), std::string::npos) << screen->getShownText();
    key(KeyboardKey::ENTER);
    frames(1);

    Crawl* c = crawl();
    ASSERT_NE(c, nullptr);
    const DungeonMap& map = c->getMap();
    EXPECT_EQ(screen->getShownRow(23).rfind(" Al   HP 12/12   Level 1   Gold 0   Kills 0", 0), 0u)
        << screen->getShownRow(23);
    const Spot start = map.getStart();
    EXPECT_EQ(screen->getShownCell(start.x, start.y).ch, '@');
    const Spot stairs = map.getStairs();
    EXPECT_EQ(screen->getShownCell(stairs.x, stairs.y).ch,
              c->sight().isVisible(stairs) ? '>' : ' ');
    // Lit floor has a background of its own, and the hero stands on it.
    const Spot floor = map.stepToward(start, map.getStairs());
    const Rgb lit = screen->getShownCell(floor.x, floor.y).background;
    EXPECT_EQ(screen->getShownCell(floor.x, floor.y).ch, '.');
    EXPECT_NE(lit, (Rgb{0, 0, 0}));
    EXPECT_EQ(screen->getShownCell(start.x, start.y).background, lit);
    const std::vector<Spot> walls = map.getWalls();
    const auto seenWall =
        std::find_if(walls.begin(), walls.end(), [&](Spot w) { return c->sight().isVisible(w); });
    ASSERT_NE(seenWall, walls.end());
    const Spot wall = *seenWall;
    EXPECT_NE(screen->getShownCell(wall.x, wall.y).background, lit);
    EXPECT_NE(screen->getShownCell(wall.x, wall.y).background, (Rgb{0, 0, 0}));
    for (int y = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x) {
            const char32_t shown = charAt(x, y);
            if (!c->sight().wasSeen({x, y})) {
                EXPECT_EQ(shown, U' ') << "never seen " << x << "," << y;
            } else if (!map.isFloor({x, y})) {
                EXPECT_TRUE(isWallGlyph(shown)) << x << "," << y << ": U+" << std::hex << shown;
            } else {
                EXPECT_FALSE(isWallGlyph(shown)) << x << "," << y;
                EXPECT_NE(shown, U' ') << x << "," << y;
            }
        }
    }

    // Far away, what the hero saw stays on the screen, dimmer; a goblin
    // there is not shown.
    put(c->getHero(), stairs);
    auto* lurker = new Goblin(c, floor, 5, 100000);
    frames(1);
    ASSERT_FALSE(c->sight().isVisible(floor));
    const platform::NullBackend::Cell remembered = screen->getShownCell(floor.x, floor.y);
    EXPECT_EQ(remembered.ch, '.');
    EXPECT_LT(remembered.background.r, lit.r);
    EXPECT_NE(remembered.background, (Rgb{0, 0, 0}));
    EXPECT_EQ(screen->getShownCell(stairs.x, stairs.y).ch, '@');
    WorldManager::getInstance().markForDelete(lurker);
    put(c->getHero(), start);
    frames(1);

    // Death: the epitaph over the map, the hero gone from it.
    new Goblin(crawl(), Spot{start.x + 1, start.y}, 5, 1);
    frames(Crawl::HEALTH + 2);
    ASSERT_TRUE(crawl()->isOver());
    const std::string text = screen->getShownText();
    EXPECT_NE(text.find("R E S T   I N   P E A C E"), std::string::npos) << text;
    EXPECT_NE(text.find("Al, slain on level 1 with 0 gold"), std::string::npos) << text;
    EXPECT_EQ(text.find('@'), std::string::npos);
    EXPECT_NE(screen->getShownRow(23).find("HP 0/12"), std::string::npos);
}

} // namespace
} // namespace tq::test
