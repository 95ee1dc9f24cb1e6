#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/world/WorldManager.h"
#include "game/GameStart.h"
#include "game/ViewMiss.h"
#include "game/ViewTally.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;

// Species rolls of the species table.
constexpr int GUPPY = 0;
constexpr int BLUEFISH = 35;
constexpr int EEL = 55;
constexpr int BOOT = 79;
constexpr int TUNA = 91;

class CatchFeedbackTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadSprites();
        recordsFile = dataDir / "tesselink" / "records.txt";
    }

    static ViewTally* tally() {
        const std::vector<Object*> found = all("ViewTally");
        return found.empty() ? nullptr : static_cast<ViewTally*>(found.front());
    }

    static std::vector<ViewMiss*> misses() {
        std::vector<ViewMiss*> found;
        for (Object* o : all("ViewMiss")) {
            found.push_back(static_cast<ViewMiss*>(o));
        }
        return found;
    }

    // Casts, lets a fish of species roll a and length roll r bite, and lands
    // it; waits until the catch display has gone and casting works again.
    void landFish(int a, int r) {
        Lure* bait = castAndLand(20.0f, 2);
        Fish* f = biteNow(a, r, bait);
        ASSERT_EQ(f->getBiteTimer(), 30);
        frame();
        clickFrame();
        ASSERT_EQ(displays().size(), 1u);
        frames(61);
    }

    // A fish that bites the lure in the current frame.
    static Fish* biteNow(int a, int r, Lure* bait) {
        Fish* f = makeFish(a, r);
        const EventCollision contact(f, bait, f->getPosition());
        f->eventHandler(&contact);
        return f;
    }

    // P on the title screen: the scene with its head-up line.
    void startPlay() {
        new GameStart;
        const EventKeyboard p = key(KeyboardKey::P);
        frame({&p});
        ASSERT_NE(tally(), nullptr);
    }

    // Ends a session the way shutdown does: every object deleted.
    void endSession() {
        const ObjectList list = WorldManager::getInstance().getAllObjects();
        for (int i = 0; i < list.getCount(); ++i) {
            WorldManager::getInstance().markForDelete(list.at(i));
        }
        frame();
    }

    fs::path recordsFile;
};

TEST_F(CatchFeedbackTest, TallyAndBestAfterASequenceOfCatches) {
    startPlay();
    ViewTally* line = tally();
    EXPECT_EQ(line->getPosition(), Vector(65.0f, 0.0f)) << "top right, over the sky";
    EXPECT_EQ(line->getAltitude(), 4);
    EXPECT_EQ(line->getLine(), " Caught 0 ");
    EXPECT_FALSE(fs::exists(recordsFile)) << "nothing written before the first catch";

    struct Step {
        int a;
        int r;
        const char* caught;
        int count;
        const char* line;
    };
    const Step steps[] = {
        {GUPPY, 40, "Caught a Guppy (Common) of length 7 inches!", 1,
         " Caught 1 | Best: Guppy, 7 in "},
        {EEL, 20, "Caught an Eel (Uncommon) of length 12 inches!", 2,
         " Caught 2 | Best: Eel, 12 in "},
        // A tie keeps the first fish of that length.
        {BLUEFISH, 0, "Caught a Bluefish (Common) of length 12 inches!", 3,
         " Caught 3 | Best: Eel, 12 in "},
        {TUNA, 99, "Caught a Yellowfin Tuna (Legendary) of length 99 inches!", 4,
         " Caught 4 | Best: Yellowfin Tuna, 99 in "},
        {BOOT, 0, "Caught a Boot (Uncommon) of length 8 inches!", 5,
         " Caught 5 | Best: Yellowfin Tuna, 99 in "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caught);
        landFish(s.a, s.r);
        EXPECT_EQ(line->getCount(), s.count);
        EXPECT_EQ(line->getValue(), s.count);
        EXPECT_EQ(line->getLine(), s.line);
        EXPECT_EQ(countLog(s.caught), 1);
    }
    EXPECT_EQ(readFile(recordsFile), "tesselink-records 1\n"
                                     "fish 1 12 Bluefish\n"
                                     "fish 1 8 Boot\n"
                                     "fish 1 12 Eel\n"
                                     "fish 1 7 Guppy\n"
                                     "fish 1 99 Yellowfin Tuna\n"
                                     "total 5\n");
    EXPECT_EQ(countLog("It got away..."), 0);
    EXPECT_EQ(countLog("Reeled in too soon"), 0);
}

TEST_F(CatchFeedbackTest, RecordsMergeAcrossTwoSessionsAndTheTitleShowsTheBest) {
    {
        auto* title = new GameStart;
        EXPECT_EQ(title->getBestLine(), "") << "no records yet";
    }
    endSession();

    startPlay();
    landFish(GUPPY, 40);
    landFish(EEL, 20);
    endSession();

    auto* title = new GameStart;
    EXPECT_EQ(title->getBestLine(), " Best catch: Eel, 12 inches ");
    EXPECT_EQ(title->getRecords().getTotal(), 2);
    const EventKeyboard p = key(KeyboardKey::P);
    frame({&p});
    EXPECT_EQ(tally()->getCount(), 0) << "the head-up line counts this session only";
    EXPECT_EQ(tally()->getLine(), " Caught 0 ");
    landFish(GUPPY, 90);
    landFish(TUNA, 50);
    EXPECT_EQ(tally()->getLine(), " Caught 2 | Best: Yellowfin Tuna, 64 in ");
    endSession();

    EXPECT_EQ(readFile(recordsFile), "tesselink-records 1\n"
                                     "fish 1 12 Eel\n"
                                     "fish 2 12 Guppy\n"
                                     "fish 1 64 Yellowfin Tuna\n"
                                     "total 4\n");
    EXPECT_EQ((new GameStart)->getBestLine(), " Best catch: Yellowfin Tuna, 64 inches ");
}

TEST_F(CatchFeedbackTest, MalformedRecordsAreMovedAsideOnceAndPlayGoesOn) {
    fs::create_directories(recordsFile.parent_path());
    std::FILE* out = std::fopen(recordsFile.c_str(), "w");
    std::fputs("tesselink-records 1\nfish 3 -4 Guppy\ntotal 3\n", out);
    std::fclose(out);

    auto* title = new GameStart;
    EXPECT_EQ(title->getBestLine(), "");
    const EventKeyboard p = key(KeyboardKey::P);
    frame({&p});
    landFish(EEL, 0);
    int movedAside = 0;
    for (const std::string& m : logMessages()) {
        movedAside += m.find("moved aside") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(movedAside, 1);
    EXPECT_TRUE(fs::exists(recordsFile.string() + ".broken"));
    EXPECT_EQ(readFile(recordsFile), "tesselink-records 1\nfish 1 8 Eel\ntotal 1\n");
}

TEST_F(CatchFeedbackTest, WithoutAHomeTheTallyStillCounts) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    startPlay();
    landFish(GUPPY, 0);
    landFish(GUPPY, 0);
    EXPECT_EQ(tally()->getCount(), 2);
    EXPECT_EQ(tally()->getRecords().find("Guppy")->count, 2);
    EXPECT_EQ(countLog("Records: HOME is not set; records are kept in memory only for this run."),
              1);
    EXPECT_FALSE(fs::exists(dataDir));

    // They last the run: the next title names the best, and the next round
    // counts on from them.
    const EventKeyboard escape = key(KeyboardKey::ESCAPE);
    frame({&escape});
    frame();
    const std::vector<Object*> titles = all("GameStart");
    ASSERT_EQ(titles.size(), 1u);
    const auto* title = static_cast<const GameStart*>(titles[0]);
    EXPECT_NE(title->getBestLine().find("Guppy"), std::string::npos) << title->getBestLine();
    ASSERT_NE(title->getRecords().find("Guppy"), nullptr);
    EXPECT_EQ(title->getRecords().find("Guppy")->count, 2);
    const EventKeyboard p = key(KeyboardKey::P);
    frame({&p});
    ASSERT_NE(tally(), nullptr);
    landFish(GUPPY, 0);
    EXPECT_EQ(tally()->getRecords().find("Guppy")->count, 3);
    EXPECT_FALSE(fs::exists(dataDir));
}

// Bite in frame B: a press in B+1 to B+29 lands the fish. Without one, the
// fish gets away in B+30 and its line shows in B+30 to B+59.
TEST_F(CatchFeedbackTest, ItGotAwayWhenTheBiteWindowEndsWithoutAPress) {
    new Reticle;
    Lure* bait = castAndLand(20.0f, 2);
    Fish* f = biteNow(EEL, 20, bait); // frame B
    frames(29);
    EXPECT_EQ(f->getBiteTimer(), 1);
    EXPECT_TRUE(misses().empty());
    frame(); // B+30
    ASSERT_EQ(misses().size(), 1u);
    const ViewMiss* line = misses()[0];
    EXPECT_EQ(line->getLine(), "It got away...");
    EXPECT_EQ(line->getPosition(), Vector(40.0f, 18.0f)) << "where the catch line goes";
    EXPECT_EQ(line->getAltitude(), 4);
    EXPECT_EQ(countLog("It got away... (Eel, 12 inches)"), 1);
    frames(29); // B+59
    EXPECT_EQ(misses().size(), 1u);
    frame(); // B+60
    EXPECT_TRUE(misses().empty());
    EXPECT_EQ(countLog("It got away... (Eel, 12 inches)"), 1);
    EXPECT_EQ(countLog("Reeled in too soon"), 0);
    EXPECT_TRUE(displays().empty());
}

TEST_F(CatchFeedbackTest, APressInTheLastFrameOfTheWindowLandsWithoutAMiss) {
    new Reticle;
    Lure* bait = castAndLand(20.0f, 2);
    biteNow(EEL, 20, bait);
    frames(28);
    clickFrame(); // B+29
    EXPECT_EQ(displays().size(), 1u);
    frames(60);
    EXPECT_TRUE(misses().empty());
    EXPECT_EQ(countLog("Caught an Eel (Uncommon) of length 12 inches!"), 1);
    EXPECT_EQ(countLog("Reeled in too soon"), 0);
    for (const std::string& m : logMessages()) {
        EXPECT_EQ(m.find("It got away"), std::string::npos);
    }
}

// A press in frame P that pulls in an empty lure shows its line in P to P+29.
TEST_F(CatchFeedbackTest, ReeledInTooSoonWhenNoFishIsBiting) {
    struct Case {
        const char* name;
        int waitAfterCast; // frames between the cast and the press
    };
    const Case cases[] = {
        {"lure still flying", 0},
        {"lure in the water", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* hand = new Reticle;
        clickFrame(20.0f);
        hand->getAnimation().setIndex(4);
        hand->getAnimation().setSlowdownCount(-1);
        clickFrame(20.0f);
        ASSERT_NE(hand->getLure(), nullptr);
        frames(c.waitAfterCast);
        EXPECT_EQ(hand->getLure()->isFlying(), c.waitAfterCast == 0);
        const int before = countLog("Reeled in too soon");
        clickFrame(); // P
        EXPECT_EQ(hand->getLure(), nullptr);
        ASSERT_EQ(misses().size(), 1u);
        EXPECT_EQ(misses()[0]->getLine(), "Reeled in too soon");
        EXPECT_EQ(countLog("Reeled in too soon"), before + 1);
        frames(29); // P+29
        EXPECT_EQ(misses().size(), 1u);
        frame(); // P+30
        EXPECT_TRUE(misses().empty());
        WorldManager::getInstance().markForDelete(hand);
        frame();
    }
    // Presses that reel nothing in show nothing: charging and casting.
    new Reticle;
    clickFrame();
    clickFrame();
    EXPECT_TRUE(misses().empty());
}

TEST_F(CatchFeedbackTest, AnEscapeBringsTheLureBackAndThePressAfterItCharges) {
    new Reticle;
    Lure* bait = castAndLand(20.0f, 2);
    biteNow(GUPPY, 0, bait);
    frames(29);
    ASSERT_EQ(reticle()->getLure(), bait);
    frame(); // the fish got away
    ASSERT_EQ(misses().size(), 1u);
    EXPECT_EQ(reticle()->getLure(), nullptr);
    EXPECT_EQ(lure(), nullptr) << "the lure left the water";
    clickFrame();
    EXPECT_EQ(reticle()->getMode(), "castbar");
    ASSERT_EQ(misses().size(), 1u);
    EXPECT_EQ(misses()[0]->getLine(), "It got away...");
    EXPECT_EQ(countLog("Reeled in too soon"), 0);
}

TEST_F(CatchFeedbackTest, ACatchTakesThePlaceOfAMissLine) {
    new Reticle;
    Lure* bait = castAndLand(20.0f, 2);
    biteNow(GUPPY, 0, bait);
    frames(10);
    Fish* second = biteNow(EEL, 0, bait); // bites ten frames later
    frames(20);                           // the first got away
    ASSERT_EQ(misses().size(), 1u);
    EXPECT_EQ(second->getBiteTimer(), 10);
    EXPECT_EQ(reticle()->getLure(), bait) << "the lure stays while a fish still bites";
    clickFrame(); // lands the second
    EXPECT_EQ(displays().size(), 1u);
    frame();
    EXPECT_TRUE(misses().empty());
    EXPECT_EQ(countLog("Reeled in too soon"), 0);
    EXPECT_EQ(countLog("Caught an Eel (Uncommon) of length 8 inches!"), 1);
}

} // namespace
} // namespace tq::test
