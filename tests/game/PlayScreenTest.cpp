/*
 * Plays the game on a null display and checks what a player would see and hear: shown cells and
 * rows, the order of music calls and the objects alive in the world. The fixture installs the
 * recording audio and the null display, and the tests then queue keys or clicks, step frames and
 * read the result. Many tests enter through the title with startPlay, while others build a reticle
 * and lure directly. Music calls land in one list shared by the whole process, so a test clears it
 * just before the action it measures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/display/Sprite.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/AudioChoice.h"
#include "engine/platform/NullBackend.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"
#include "game/Fish.h"
#include "game/GameSound.h"
#include "game/GameStart.h"
#include "game/PlayShell.h"
#include "game/ViewMiss.h"
#include "game/ViewTally.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

using platform::NullBackend;

// What the music was asked to do, in order.
std::vector<std::string>& musicCalls() {
    // The list outlives the streams that write to it and carries over from one test to the next,
    // which is why SetUp empties it.
    static std::vector<std::string> calls;
    return calls;
}

// Appends one word per call, so a test can compare a whole sequence: a single pause after a clear
// gives exactly {"pause"}, and a stray extra call fails the comparison. The argument of play is
// not kept.
class RecordedMusic : public platform::MusicStream {
public:
    void play(bool) override { musicCalls().push_back("play"); }
    void stop() override { musicCalls().push_back("stop"); }
    void pause() override { musicCalls().push_back("pause"); }
};

// Hands out no sound clips but a recording stream for whatever music is opened, so these tests can
// follow the music without a sound device.
class RecordedAudio : public platform::AudioBackend {
public:
    const char* getName() const override { return "recorded"; }
    std::unique_ptr<platform::SoundClip> loadSound(const std::string&) override { return nullptr; }
    std::unique_ptr<platform::MusicStream> openMusic(const std::string&) override {
        return std::make_unique<RecordedMusic>();
    }
};

// The game drawn on a null display, as a player would see it, frame by frame.
class PlayScreenTest : public GameTest {
protected:
    // Order matters here: the recording audio goes in before the music is loaded, so that the
    // stream the game plays is a RecordedMusic, and the display gets its backend before it starts.
    // A fatal assertion in SetUp keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        GameTest::SetUp();
        loadSprites();
        musicCalls().clear();
        platform::setAudioBackend(std::make_unique<RecordedAudio>());
        ResourceManager::getInstance().loadMusic("sounds/lw-music.mp3", "music");
        auto owned = std::make_unique<NullBackend>();
        // The display manager takes the ownership. This plain pointer is kept for queueing input
        // and reading cells, and must not be used once TearDown has taken the backend away.
        screen = owned.get();
        ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
        ASSERT_EQ(DisplayManager::getInstance().startUp(), 0);
        ASSERT_EQ(InputManager::getInstance().startUp(), 0);
    }
    void TearDown() override {
        // Pause and mute are held outside the fixture, so a test that ends paused or muted would
        // hand that state to the next one. The managers then stop in the reverse of their starting
        // order, input before display, and the backend goes after both.
        GameManager::getInstance().setPaused(false);
        soundMuted() = false;
        InputManager::getInstance().shutDown();
        DisplayManager::getInstance().shutDown();
        DisplayManager::getInstance().setBackend(nullptr);
        GameTest::TearDown();
        platform::setAudioBackend(nullptr);
    }

    // P on the title: the scene, its head-up line and its shell.
    void startPlay() {
        // The title gets one frame of its own before P is pressed. The assertion below returns
        // from this helper alone: a caller goes on even when no shell appeared.
        new GameStart;
        frame();
        press(KeyboardKey::P);
        ASSERT_NE(shell(), nullptr);
    }
    // The press is handled in the frame stepped here, while the release is queued afterwards and
    // waits for the next frame. Tests that read the screen therefore often step one more frame
    // after this.
    void press(KeyboardKey k) {
        screen->queueInput(NullBackend::keyPressed(k));
        frame();
        screen->queueInput(NullBackend::keyReleased(k));
    }
    // Looks the shell up afresh on each call, because leaving play deletes it and a kept pointer
    // would dangle. Null means that no play is running.
    static PlayShell* shell() {
        const std::vector<Object*> found = all("PlayShell");
        return found.empty() ? nullptr : static_cast<PlayShell*>(found.front());
    }
    NullBackend::Cell cell(int column, int row) const { return screen->getShownCell(column, row); }
    // A bitten lure can show as either character, so checks made frame after frame accept both.
    // The color must still be red, so a yellow fish cell at the same place does not pass.
    bool lureShowsBitten(int column, int row) const {
        const NullBackend::Cell shown = cell(column, row);
        return shown.color == RED && (shown.ch == '@' || shown.ch == '*');
    }
    // A Guppy moved onto the lure, which it bites there and then.
    static Fish* biteOn(Lure* bait) {
        // makeFish takes a row counted from TOP_ROW, so a lure on screen row 16 needs 16 -
        // TOP_ROW. The move onto the lure is what starts the bite: the timer already runs when
        // this returns, without a frame in between.
        Fish* f = makeFish(0, 0, static_cast<int>(bait->getPosition().y) - Fish::TOP_ROW);
        WorldManager::getInstance().moveObject(f, bait->getPosition());
        return f;
    }

    NullBackend* screen = nullptr;
};

// Follows a bite of 30 frames to its end, once per offset. The loop sees 29 frames with the bite
// showing, and the frame after it brings the timer to 0. The log is not emptied between the
// rounds, so the escape message is counted once in the first and twice in the second, which is 1 +
// above.
TEST_F(PlayScreenTest, BitingFishShowsYellowAndAnEscapeBringsTheLureBack) {
    // A fish on the lure, and one touching it from the row above: either
    // bites, and the one that does is plain to see.
    for (const int above : {0, 1}) {
        SCOPED_TRACE(above);
        Reticle* hand = new Reticle;
        // Strength 2 lands six rows above the reticle's row 22, hence row 16.
        Lure* bait = castAndLand(30.0f, 2);
        ASSERT_EQ(bait->getPosition(), Vector(30.0f, 16.0f));
        // Same row as the lure but 20 columns away: it has to stay white throughout, which shows
        // that the yellow belongs to the biting fish and not to all of them.
        Fish* bystander = makeFish(0, 0, 16 - Fish::TOP_ROW);
        WorldManager::getInstance().moveObject(bystander, Vector(50.0f, 16.0f));
        Fish* biter = makeFish(0, 0, 16 - above - Fish::TOP_ROW);
        WorldManager::getInstance().moveObject(biter, Vector(30.0f, 16.0f - above));
        ASSERT_EQ(biter->getBiteTimer(), 30);
        const int row = 16 - above;
        for (int i = 0; i < 29; ++i) {
            frame();
            ASSERT_TRUE(lureShowsBitten(30, 16))
                << "frame " << i << ": '" << cell(30, 16).ch << "'";
            // Columns 29 and 31 lie on either side of the lure, so they show the fish's own body.
            // In the second round that body is on row 15 while the lure stays on row 16.
            ASSERT_EQ(cell(29, row).color, YELLOW) << "frame " << i;
            ASSERT_EQ(cell(31, row).color, YELLOW) << "frame " << i;
            ASSERT_EQ(cell(50, 16).color, WHITE) << "frame " << i;
        }
        frame();
        ASSERT_EQ(biter->getBiteTimer(), 0);
        EXPECT_EQ(countLog("It got away... (Guppy, 3 inches)"), 1 + above);
        EXPECT_EQ(hand->getLure(), nullptr);
        EXPECT_TRUE(all("Lure").empty());
        EXPECT_EQ(cell(29, row).color, WHITE);
        EXPECT_EQ(cell(30, 22), (NullBackend::Cell{'+', RED})) << "aiming again";
        // Watches for some time after the escape, because a mark that changes its look from frame
        // to frame could be missed in a single one.
        for (int i = 0; i < 20; ++i) {
            frame();
            EXPECT_FALSE(lureShowsBitten(30, 16)) << "a bite that is over still shows";
        }
        // Marked objects go when the next frame is stepped. Without this the second round would
        // meet the reticle and fish of the first.
        WorldManager::getInstance().markAllForDelete();
        frame();
    }
}

// Two bites overlap on one lure. The second starts 20 frames after the first, so ten frames later
// the first timer has run from 30 to 0 while the second still has 20 left. The lure must stay out,
// and look bitten, as long as one fish holds it.
TEST_F(PlayScreenTest, FishThatCannotBiteAgainLeavesAnotherFishsBiteShowing) {
    new Reticle;
    Lure* bait = castAndLand(30.0f, 2);
    Fish* first = biteOn(bait);
    frames(20);
    Fish* second = biteOn(bait);
    ASSERT_EQ(second->getBiteTimer(), 30);
    frames(10);
    ASSERT_EQ(first->getBiteTimer(), 0);
    ASSERT_GT(first->getBiteCooldown(), 0);
    ASSERT_EQ(reticle()->getLure(), bait) << "still bitten by the second";
    // The first fish, still cooling down, swims over the lure again.
    const EventCollision contact(first, bait, bait->getPosition());
    // The event is handed straight to the fish, so the case does not depend on where it has swum
    // since its bite ended.
    first->eventHandler(&contact);
    EXPECT_TRUE(bait->isBitten());
    frame();
    EXPECT_TRUE(lureShowsBitten(30, 16));
}

TEST_F(PlayScreenTest, ReticleAndCastStayOnTheGridWhereverThePointerIs) {
    Reticle* hand = new Reticle;
    struct Case {
        float pointer;
        float reticle;
        int barLeft; // the cast bar's '[' column
    };
    // The reticle is held to columns 0 to 77. The bar is ten columns wide and starts five to the
    // left of the reticle, but is kept on the screen too: column 40 gives 35, column 0 gives 0
    // instead of -5, and column 77 gives 68 instead of 72, so that the bar ends in the last
    // column.
    const Case cases[] = {{-5.0f, 0.0f, 0},   {0.0f, 0.0f, 0},    {40.0f, 40.0f, 35},
                          {77.0f, 77.0f, 68}, {78.5f, 77.0f, 68}, {400.0f, 77.0f, 68}};
    for (const Case& c : cases) {
        // The move is delivered with the first frame, and the screen is read after a second one.
        const EventMouse aim = move(c.pointer, 12.0f);
        frame({&aim});
        EXPECT_EQ(hand->getPosition().x, c.reticle) << c.pointer;
        frame();
        EXPECT_EQ(cell(static_cast<int>(c.reticle), 22), (NullBackend::Cell{'+', RED}))
            << c.pointer;

        // The first click brings up the cast bar. Its animation is then set by hand to index 4,
        // the full bar, and a slowdown count of -1 holds it there while the rows are read. The end
        // of the loop sets the count back to 0 for the next pointer.
        clickFrame(c.pointer);
        hand->getAnimation().setIndex(4);
        hand->getAnimation().setSlowdownCount(-1);
        frame();
        const std::string bar =
            screen->getShownRow(20).substr(static_cast<std::size_t>(c.barLeft), 10);
        EXPECT_EQ(bar, "[=======>]") << c.pointer;
        // The hint under the bar: every strength from 1 up reaches the fish.
        EXPECT_EQ(screen->getShownRow(21).substr(static_cast<std::size_t>(c.barLeft) + 1, 8),
                  "^^^^^^^^")
            << c.pointer;
        EXPECT_EQ(cell(c.barLeft + 1, 21).color, GREEN);

        // The second click throws. Its pointer may lie off the grid, as with 400, yet the lure has
        // to start from the reticle's column, 77.
        clickFrame(c.pointer);
        Lure* thrown = hand->getLure();
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->getPosition().x, c.reticle) << "the cast flies from the reticle";
        clickFrame(c.pointer); // reeled in again
        frame();
        hand->getAnimation().setSlowdownCount(0);
    }
}

// Each step of strength lands three rows higher: 22 - 3 * strength, so 4 gives row 10. Strength 0
// stays on the reticle's own row and is the one cast that reaches no fish.
TEST_F(PlayScreenTest, CastStrengthsThatReachTheFishRows) {
    const int rows[] = {22, 19, 16, 13, 10};
    for (int strength = 0; strength <= 4; ++strength) {
        EXPECT_EQ(Reticle::landingRow(strength), rows[strength]);
        EXPECT_EQ(Reticle::reachesFish(strength), strength > 0) << strength;
    }
}

TEST_F(PlayScreenTest, HeadUpAndMissLinesBlankTheScenerySideOfThem) {
    startPlay();
    // Rows are 78 columns wide, so the text from column 64 on has 14 characters: five blanks and
    // then the nine of "Caught 0 ". A leftover of the scenery would take the place of one of the
    // blanks.
    frame();
    // The sun's ray under the head-up line is blanked whole, not cut.
    EXPECT_EQ(screen->getShownRow(0).substr(64), "     Caught 0 ");
    for (const Miss kind : {Miss::GOT_AWAY, Miss::TOO_SOON}) {
        ASSERT_NE(ViewMiss::show(kind), nullptr);
        frame();
        frame();
        // Exactly one line may be up, which is why the loop clears it and steps a frame before it
        // shows the other kind.
        ASSERT_EQ(all("ViewMiss").size(), 1u);
        const std::string row = screen->getShownRow(18);
        const std::string words = kind == Miss::GOT_AWAY ? "It got away..." : "Reeled in too soon";
        const std::size_t at = row.find(words);
        ASSERT_NE(at, std::string::npos) << row;
        // The blank on each side is part of the line. Without it the scenery on row 18 would run
        // into the words.
        EXPECT_EQ(row[at - 1], ' ') << row;
        EXPECT_EQ(row[at + words.size()], ' ') << row;
        ViewMiss::clear();
        frame();
    }
}

TEST_F(PlayScreenTest, HelpOverlayOpensWithHOrQuestionMarkAndPausesPlay) {
    startPlay();
    // Each key works as a switch: the press that opens the help also pauses the game, and the same
    // key closes it and lets the game go on.
    for (const KeyboardKey open : {KeyboardKey::H, KeyboardKey::SLASH, KeyboardKey::F1}) {
        press(open);
        frame();
        EXPECT_TRUE(shell()->isHelpShown());
        EXPECT_TRUE(GameManager::getInstance().isPaused());
        EXPECT_NE(screen->getShownText().find("How to fish"), std::string::npos);
        EXPECT_NE(screen->getShownText().find("Space or P  pause"), std::string::npos);
        press(open);
        frame();
        EXPECT_FALSE(shell()->isHelpShown());
        EXPECT_FALSE(GameManager::getInstance().isPaused());
        EXPECT_EQ(screen->getShownText().find("How to fish"), std::string::npos);
    }
    // Escape leaves the help, not play.
    press(KeyboardKey::H);
    press(KeyboardKey::ESCAPE);
    EXPECT_FALSE(shell()->isHelpShown());
    EXPECT_NE(reticle(), nullptr);
}

TEST_F(PlayScreenTest, HelpAndPauseAreDrawnOverACatchAndTheWaitingHand) {
    startPlay();
    new ViewCaught("Yellowfin Tuna", "yellowfin", 80, "Legendary");
    frame();
    ASSERT_NE(screen->getShownRow(18).find("Caught a Yellowfin Tuna"), std::string::npos);
    // Clicks wait while the catch shows, and the hand says so.
    EXPECT_EQ(cell(40, 22), (NullBackend::Cell{'+', Rgb{150, 150, 150}, Rgb{}}));

    // Checks that no help line is cut and that nothing magenta shows through. The rows run from 3
    // to 4 plus the number of lines, which is two more rows than there are lines, so the edge
    // above and below the text is covered as well.
    auto helpWhole = [this] {
        const std::string text = screen->getShownText();
        for (const std::string& line : PlayShell::helpLines()) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        for (int row = 3; row <= 4 + static_cast<int>(PlayShell::helpLines().size()); ++row) {
            for (int column = 0; column < 78; ++column) {
                ASSERT_NE(cell(column, row).color, MAGENTA) << column << ", " << row;
            }
        }
    };
    press(KeyboardKey::H);
    frame();
    helpWhole();
    // Muting from the help saves the records; the help stays on top.
    press(KeyboardKey::M);
    frame();
    helpWhole();
    EXPECT_NE(screen->getShownRow(0).find("Muted"), std::string::npos);
    press(KeyboardKey::H);
    frame();
    EXPECT_NE(screen->getShownRow(18).find("Caught a Yellowfin Tuna"), std::string::npos);

    press(KeyboardKey::SPACE);
    frame();
    EXPECT_NE(screen->getShownRow(6).find(PlayShell::pausedLine()), std::string::npos)
        << screen->getShownText();
    press(KeyboardKey::SPACE);
    // Enough frames for the catch to leave the screen, after which the reticle turns from gray
    // back to red.
    frames(61);
    EXPECT_TRUE(displays().empty());
    EXPECT_EQ(cell(40, 22), (NullBackend::Cell{'+', RED})) << "clicks count again";
}

// Takes down timers, step count and fish places right after the pause and compares them 101 frames
// later. The bite starts at 30, three frames bring it to 27 and the frame of the press to 26, so
// an unpaused bite would have ended long before the comparison.
TEST_F(PlayScreenTest, PauseHoldsFishTimersAndClicksAndPausesTheMusic) {
    startPlay();
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"play"}));
    Lure* bait = castAndLand(30.0f, 2);
    Fish* biter = biteOn(bait);
    ViewMiss* line = ViewMiss::show(Miss::TOO_SOON);
    frames(3);

    for (const KeyboardKey pause : {KeyboardKey::SPACE, KeyboardKey::P}) {
        musicCalls().clear();
        // The frame the press arrives in has stepped already.
        press(pause);
        const int timer = biter->getBiteTimer();
        const int countdown = line->getCountdown();
        const int steps = GameManager::getInstance().getStepCount();
        EXPECT_TRUE(shell()->isPaused());
        EXPECT_EQ(musicCalls(), (std::vector<std::string>{"pause"}));
        std::vector<Vector> places;
        for (Fish* f : fish()) {
            places.push_back(f->getPosition());
        }
        for (int i = 0; i < 100; ++i) {
            frame();
        }
        // A click at the lure's column with a fish on it, which would end the cast if the pause
        // let it through.
        screen->queueInput(NullBackend::mousePressed(Vector(30.0f, 12.0f)));
        frame();
        EXPECT_NE(screen->getShownText().find(PlayShell::pausedLine()), std::string::npos);
        EXPECT_EQ(biter->getBiteTimer(), timer);
        EXPECT_EQ(line->getCountdown(), countdown);
        EXPECT_EQ(GameManager::getInstance().getStepCount(), steps);
        EXPECT_EQ(countLog("It got away... (Guppy, 3 inches)"), 0);
        EXPECT_TRUE(displays().empty()) << "a click while paused lands nothing";
        EXPECT_EQ(reticle()->getLure(), bait) << "nor reels in";
        std::vector<Vector> now;
        for (Fish* f : fish()) {
            now.push_back(f->getPosition());
        }
        EXPECT_EQ(now, places);

        musicCalls().clear();
        press(pause);
        EXPECT_FALSE(shell()->isPaused());
        EXPECT_EQ(musicCalls(), (std::vector<std::string>{"play"}));
        EXPECT_EQ(biter->getBiteTimer(), timer) << "the frame that resumes has not stepped";
        frame();
        EXPECT_EQ(biter->getBiteTimer(), timer - 1);
    }
}

TEST_F(PlayScreenTest, MuteIsRememberedWithTheRecords) {
    startPlay();
    musicCalls().clear();
    frame();
    EXPECT_EQ(screen->getShownRow(0).find("Muted"), std::string::npos);
    press(KeyboardKey::M);
    EXPECT_TRUE(shell()->isMuted());
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"pause"}));
    frame();
    EXPECT_NE(screen->getShownRow(0).find(" Muted | Caught 0 "), std::string::npos)
        << screen->getShownRow(0);
    EXPECT_EQ(playEffect("splash"), nullptr);
    const std::string file = (dataDir / "tesselink" / "records.txt").string();
    EXPECT_NE(readFile(file).find("sound off\n"), std::string::npos) << readFile(file);

    // The next session starts muted, the music silent.
    press(KeyboardKey::ESCAPE);
    // Clears the flag in memory, so that the mute can come back from the saved file alone.
    soundMuted() = false;
    musicCalls().clear();
    press(KeyboardKey::P);
    ASSERT_NE(shell(), nullptr);
    EXPECT_TRUE(shell()->isMuted());
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"pause"}));

    press(KeyboardKey::M);
    EXPECT_FALSE(shell()->isMuted());
    EXPECT_EQ(musicCalls().back(), "play");
    frame();
    EXPECT_EQ(screen->getShownRow(0).find("Muted"), std::string::npos);
    EXPECT_EQ(readFile(file).find("sound off"), std::string::npos);
}

// The variables are unset before play starts, so the records have no path and the mute cannot
// travel through a file. Unlike the test above, this one leaves the flag in memory as it is
// between the two plays.
TEST_F(PlayScreenTest, MuteLastsTheRunWhenRecordsLiveInMemoryOnly) {
    // The fixture puts both back.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    startPlay();
    press(KeyboardKey::M);
    press(KeyboardKey::ESCAPE);
    press(KeyboardKey::P);
    ASSERT_NE(shell(), nullptr);
    EXPECT_TRUE(shell()->isMuted());
}

TEST_F(PlayScreenTest, EscapeGoesFromPlayBackToTheTitle) {
    startPlay();
    castAndLand(30.0f, 2);
    // Leaves from a paused game with a lure out, so that Escape has to lift the pause as well as
    // remove the scene. The music must go straight to stop, with no play in between.
    press(KeyboardKey::SPACE);
    musicCalls().clear();
    press(KeyboardKey::ESCAPE);
    frame();
    EXPECT_FALSE(GameManager::getInstance().isPaused());
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"stop"}));
    for (const char* type : {"Reticle", "Fish", "Lure", "ViewTally", "PlayShell"}) {
        EXPECT_TRUE(all(type).empty()) << type;
    }
    EXPECT_EQ(all("GameStart").size(), 1u);
    EXPECT_NE(screen->getShownText().find("Press P to play"), std::string::npos);
    // And play starts again from there.
    press(KeyboardKey::P);
    EXPECT_NE(reticle(), nullptr);
    EXPECT_EQ(fish().size(), 3u);
}

TEST_F(PlayScreenTest, RecordsTroubleIsShownOnScreenNotOnlyLogged) {
    const std::filesystem::path folder = dataDir / "tesselink";
    std::filesystem::create_directories(folder);
    {
        std::FILE* out = std::fopen((folder / "records.txt").c_str(), "w");
        ASSERT_NE(out, nullptr);
        // Cut off in the middle of a line and without a total, so the title's load refuses it and
        // moves it aside.
        std::fputs("tesselink-records 1\nfish 3", out);
        std::fclose(out);
    }
    const std::string aside = "Damaged records moved to records.txt.broken; starting fresh";
    new GameStart;
    frame();
    EXPECT_NE(screen->getShownRow(18).find(aside), std::string::npos) << screen->getShownText();
    press(KeyboardKey::P);
    // The title named the moved file; the next title, once it is behind, does not.
    press(KeyboardKey::ESCAPE);
    frame();
    EXPECT_EQ(screen->getShownText().find("Damaged records"), std::string::npos);

    // A file where the folder should be: no save can succeed.
    std::filesystem::remove_all(folder);
    {
        std::FILE* out = std::fopen(folder.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
    }
    press(KeyboardKey::P);
    auto* tally = static_cast<ViewTally*>(all("ViewTally").front());
    tally->addCatch("Guppy", 5);
    frame();
    const std::string failed = " Records not saved: cannot create the folder (kept in memory)";
    // The notice stands at the right edge with a blank after it. Its text has 61 characters, so it
    // starts in column 78 - 61 - 1 = 16.
    EXPECT_EQ(screen->getShownRow(1).substr(78 - failed.size() - 1), failed + " ")
        << screen->getShownText();
    tally->addCatch("Guppy", 6);
    EXPECT_EQ(all("RecordsNotice").size(), 1u) << "the same trouble is shown once";
    // Long enough for the notice to go away. Both catches still count afterwards, although neither
    // could be saved.
    for (int i = 0; i < 160; ++i) {
        frame();
    }
    EXPECT_EQ(screen->getShownRow(1).find("Records not saved"), std::string::npos);
    EXPECT_EQ(tally->getRecords().find("Guppy")->count, 2);
}

// What play leaves behind in the frame it ends still gets that frame's
// input, and must start nothing: Escape and P mashed together eight times
// in one frame give one game, and a click after Escape lands nothing on the
// title.
TEST_F(PlayScreenTest, KeysAndClicksInTheFramePlayEndsStartNothingMore) {
    startPlay();
    // Puts 32 key events into the queue before one frame is stepped. The last press of each round
    // is P, so play and not the title has to be what remains.
    for (int i = 0; i < 8; ++i) {
        for (KeyboardKey k : {KeyboardKey::ESCAPE, KeyboardKey::P}) {
            screen->queueInput(NullBackend::keyPressed(k));
        }
        for (KeyboardKey k : {KeyboardKey::ESCAPE, KeyboardKey::P}) {
            screen->queueInput(NullBackend::keyReleased(k));
        }
    }
    frame();
    frame();
    EXPECT_TRUE(all("GameStart").empty());
    for (const char* type : {"PlayShell", "Reticle", "ViewTally", "Object"}) {
        EXPECT_EQ(all(type).size(), 1u) << type;
    }
    EXPECT_EQ(fish().size(), 3u);
    // Shell, reticle, tally and one plain Object make four, and the three fish bring it to seven.
    // A second scene started by a repeated P would raise the count.
    EXPECT_EQ(WorldManager::getInstance().getAllObjects().getCount(), 7);
    EXPECT_FALSE(GameManager::getInstance().isPaused());

    // A bite, then Escape and the click that would land it in one frame.
    Fish* biter = biteOn(castAndLand(30.0f, 2));
    ASSERT_GT(biter->getBiteTimer(), 0);
    screen->queueInput(NullBackend::keyPressed(KeyboardKey::ESCAPE));
    screen->queueInput(NullBackend::mousePressed(Vector(30.0f, 16.0f)));
    frame();
    EXPECT_EQ(countLog("Reeled in too soon"), 0);
    // The title is alone: a catch or miss line started by the late click would be a second object.
    ASSERT_EQ(WorldManager::getInstance().getAllObjects().getCount(), 1);
    EXPECT_EQ(all("GameStart").size(), 1u);

    press(KeyboardKey::Q);
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
}

TEST_F(PlayScreenTest, CatchLogOnTheTitleListsEverySpeciesFromTheRecords) {
    const std::filesystem::path folder = dataDir / "tesselink";
    std::filesystem::create_directories(folder);
    {
        std::FILE* out = std::fopen((folder / "records.txt").c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("tesselink-records 1\nfish 3 12 Guppy\nfish 1 88 Yellowfin Tuna\ntotal 4\n",
                   out);
        std::fclose(out);
    }
    auto* title = new GameStart;
    frame();
    EXPECT_NE(screen->getShownRow(20).find(GameStart::hintLine()), std::string::npos)
        << screen->getShownText();
    press(KeyboardKey::C);
    frame();
    ASSERT_TRUE(title->isLogShown());
    const std::vector<std::string> lines = title->getLogLines();
    const std::string text = screen->getShownText();
    for (const std::string& line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Species that are not in the records are listed with question marks in front. Searching
    // backwards from position 0 can match at the start of the line alone, so marks further in do
    // not count.
    int unseen = 0;
    for (const std::string& line : lines) {
        unseen += line.rfind("???", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(unseen, 5);
    auto has = [&lines](const std::string& wanted) {
        for (const std::string& line : lines) {
            if (line.find(wanted) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("Guppy           3       12 in    Common"));
    // As the catch line announced it: the rarest caught, not the species' usual.
    EXPECT_TRUE(has("Yellowfin Tuna  1       88 in    Legendary"));
    // The tuna is the last species. Its rarity turns from Rare to Legendary between 74 and 75
    // inches, so the recorded 88 is Legendary, while the first species stays Common even at 200.
    const int tuna = Fish::speciesCount() - 1;
    ASSERT_STREQ(Fish::speciesName(tuna), "Yellowfin Tuna");
    EXPECT_STREQ(Fish::rarityOf(tuna, 74), "Rare");
    EXPECT_STREQ(Fish::rarityOf(tuna, 75), "Legendary");
    EXPECT_STREQ(Fish::rarityOf(0, 200), "Common");
    EXPECT_TRUE(has("All-time total: 4"));
    EXPECT_EQ(text.find("Press P to play"), std::string::npos);

    press(KeyboardKey::ESCAPE);
    frame();
    EXPECT_FALSE(title->isLogShown());
    EXPECT_NE(screen->getShownText().find("Press P to play"), std::string::npos);
}

} // namespace
} // namespace tq::test
