/*
 * Checks how the grid and cell size chosen before start-up decide the window size, the conversion
 * between cells and pixels, the size of a null backend, and the world's boundary and view. The
 * managers are singletons, so whatever a test changes stays in force until it is put back. The
 * usual path is to set a shape, start the game on a null backend, read the results through the
 * display and that backend, then shut down and restore the defaults. The order matters because the
 * size setters refuse a new shape once the display has started.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/types/WindowGeometry.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

// A grid shape asked for before start-up, and what follows from it.
struct Shape {
    const char* name;
    int columns; // 0: the grid is not set
    int rows;
    int cellWidth; // 0: the cell is not set
    int cellHeight;
    // What the display then reports.
    int widthInCells;
    int heightInCells;
    int widthInPixels;
    int heightInPixels;
    int pixelsWide;
    int pixelsHigh;
    // In each row of the table this is the smaller of the cell height and twice the cell width: 13
    // x 32 gives 26, while 24 x 20 gives 20.
    unsigned characterSize;
};

// Window sizes are cells times cell size, as in 100 x 13 = 1300, except for the default shape: 78
// x 13 is 1014, yet its window is 1024 wide. A pair of zeros leaves that setter uncalled, so the
// default shows up in the results.
const Shape SHAPES[] = {
    {"square cells", 40, 20, 16, 16, 40, 20, 640, 320, 16, 16, 16},
    {"grid only, default cells", 100, 40, 0, 0, 100, 40, 1300, 1280, 13, 32, 26},
    {"cells only, default grid", 0, 0, 10, 20, 78, 24, 780, 480, 10, 20, 20},
    {"wide cells", 30, 10, 24, 20, 30, 10, 720, 200, 24, 20, 20},
    {"the default shape asked for", 78, 24, 13, 32, 78, 24, 1024, 768, 13, 32, 26},
    {"one cell", 1, 1, 4, 4, 1, 1, 4, 4, 4, 4, 4},
};

// "Box((x, y), h x v)", to compare boxes and show them when they differ.
std::string text(const Box& box) {
    std::ostringstream out;
    out << box;
    return out.str();
}

// The display manager on a NullBackend made without a size of its own;
// the default shape and world are put back afterwards.
class GridShapeTest : public EngineTest {
protected:
    void TearDown() override {
        // The game has to be down before the shape is restored, or both setters would return -1
        // and the next test would inherit this one's grid.
        GameManager::getInstance().shutDown();
        GameManager::getInstance().setGameOver(false);
        display().setBackend(nullptr);
        EXPECT_EQ(display().setGridSize(78, 24), 0);
        EXPECT_EQ(display().setCellSize(13, 32), 0);
        display().setTitle(WINDOW_TITLE_DEFAULT);
        // startGame() shut these two down, so they are started again before the base fixture's own
        // TearDown runs.
        LogManager::getInstance().startUp();
        WorldManager::getInstance().startUp();
        EngineTest::TearDown();
    }

    static DisplayManager& display() { return DisplayManager::getInstance(); }

    // An ASSERT that fails here returns from this helper alone; the calling test records the
    // failure and carries on.
    static void choose(const Shape& shape) {
        if (shape.columns != 0) {
            ASSERT_EQ(display().setGridSize(shape.columns, shape.rows), 0);
        }
        if (shape.cellWidth != 0) {
            ASSERT_EQ(display().setCellSize(shape.cellWidth, shape.cellHeight), 0);
        }
    }

    static void expectGeometry(const Shape& shape) {
        EXPECT_EQ(display().getWidthInCells(), shape.widthInCells);
        EXPECT_EQ(display().getHeightInCells(), shape.heightInCells);
        EXPECT_EQ(display().getWidthInPixels(), shape.widthInPixels);
        EXPECT_EQ(display().getHeightInPixels(), shape.heightInPixels);
        EXPECT_EQ(display().cellWidth(), shape.pixelsWide);
        EXPECT_EQ(display().cellHeight(), shape.pixelsHigh);
        // The last cell tests both axes at once: with 40 x 20 cells of 16 x 16, cell (39, 19) lies
        // at pixel (624, 304) and must convert back to (39, 19).
        const Vector last(static_cast<float>(shape.widthInCells - 1),
                          static_cast<float>(shape.heightInCells - 1));
        EXPECT_EQ(display().cellsToPixels(last),
                  Vector(static_cast<float>((shape.widthInCells - 1) * shape.pixelsWide),
                         static_cast<float>((shape.heightInCells - 1) * shape.pixelsHigh)));
        EXPECT_EQ(display().pixelsToCells(display().cellsToPixels(last)), last);
    }

    // Starts the whole engine as a game does, on a null display.
    platform::NullBackend* startGame() {
        auto owned = std::make_unique<platform::NullBackend>();
        // The address is taken before the move, since the display owns the backend afterwards. It
        // can be used until the backend is replaced or dropped with setBackend(nullptr).
        platform::NullBackend* null = owned.get();
        EXPECT_EQ(display().setBackend(std::move(owned)), 0);
        // The fixture runs with the log and world managers already up; they go down first so that
        // the game's start-up begins from a stopped state.
        LogManager::getInstance().shutDown();
        WorldManager::getInstance().shutDown();
        GameManager::getInstance().startUp();
        return null;
    }
};

TEST_F(GridShapeTest, TheChosenShapeSizesTheGridTheWindowAndTheWorld) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        // A game that sets no world of its own.
        WorldManager::getInstance().setBoundary(Box());
        // An empty box stands for "not set". Both boxes are cleared in each pass so that the
        // previous shape's world can't pass for a game's own.
        WorldManager::getInstance().setView(Box());
        choose(shape);
        expectGeometry(shape);
        // The character size follows from the window and grid sizes alone, so it can be checked
        // without a display.
        const platform::WindowGeometry window{shape.widthInPixels, shape.heightInPixels,
                                              shape.widthInCells, shape.heightInCells};
        EXPECT_EQ(window.characterSize(), shape.characterSize);

        platform::NullBackend* null = startGame();
        ASSERT_TRUE(display().isStarted());
        // The same numbers must hold on both sides of start-up, so a game can lay itself out
        // before the display is running.
        expectGeometry(shape);
        EXPECT_EQ(null->getColumns(), shape.widthInCells);
        EXPECT_EQ(null->getRows(), shape.heightInCells);

        // The last cell is drawn; the ones past it are left out.
        const Vector last(static_cast<float>(shape.widthInCells - 1),
                          static_cast<float>(shape.heightInCells - 1));
        // Of the three characters only '@' is on the grid; a '#' anywhere in the shown text would
        // mean that an outside cell had wrapped round or been clamped onto it.
        display().drawCh(last, '@', YELLOW);
        display().drawCh(last + Vector(1.0f, 0.0f), '#', YELLOW);
        display().drawCh(last + Vector(0.0f, 1.0f), '#', YELLOW);
        display().swapBuffers();
        EXPECT_EQ(null->getShownCell(shape.widthInCells - 1, shape.heightInCells - 1),
                  (platform::NullBackend::Cell{'@', YELLOW}));
        EXPECT_EQ(null->getShownText().find('#'), std::string::npos);

        // Another grid's world follows it; the default grid's stays the game's.
        const bool other = shape.widthInCells != 78 || shape.heightInCells != 24;
        const Box expected = other ? Box(Vector(0.0f, 0.0f), static_cast<float>(shape.widthInCells),
                                         static_cast<float>(shape.heightInCells))
                                   : Box();
        EXPECT_EQ(text(WorldManager::getInstance().getBoundary()), text(expected));
        EXPECT_EQ(text(WorldManager::getInstance().getView()), text(expected));

        // The next shape can be chosen only after a shutdown, so each pass undoes its own start-up
        // instead of leaving that to TearDown.
        GameManager::getInstance().shutDown();
        GameManager::getInstance().setGameOver(false);
        display().setBackend(nullptr);
        ASSERT_EQ(display().setGridSize(78, 24), 0);
        ASSERT_EQ(display().setCellSize(13, 32), 0);
        LogManager::getInstance().startUp();
        WorldManager::getInstance().startUp();
    }
}

TEST_F(GridShapeTest, AWorldTheGameSetIsKept) {
    const Box own(Vector(0.0f, 0.0f), 200.0f, 100.0f);
    WorldManager::getInstance().setBoundary(own);
    // The boundary is set and the view is not, which shows that they are decided separately: the
    // boundary stays 200 x 100 while the view becomes the 40 x 20 grid.
    WorldManager::getInstance().setView(Box());
    ASSERT_EQ(display().setGridSize(40, 20), 0);
    startGame();
    EXPECT_EQ(text(WorldManager::getInstance().getBoundary()), text(own));
    EXPECT_EQ(text(WorldManager::getInstance().getView()),
              text(Box(Vector(0.0f, 0.0f), 40.0f, 20.0f)));
}

TEST_F(GridShapeTest, TheDefaultShapeKeepsItsWindowAndLogLines) {
    // Counting the messages first limits the check to lines logged by the two setters, which must
    // accept the default shape without logging.
    const std::size_t before = logMessages().size();
    ASSERT_EQ(display().setGridSize(78, 24), 0);
    ASSERT_EQ(display().setCellSize(13, 32), 0);
    EXPECT_EQ(display().getWidthInPixels(), 1024);
    EXPECT_EQ(display().getHeightInPixels(), 768);
    EXPECT_TRUE(messagesSince(before).empty());
}

TEST_F(GridShapeTest, ShapesOutOfRangeOrAfterStartUpAreRefused) {
    struct Refused {
        const char* name;
        int columns;
        int rows;
        int cellWidth;
        int cellHeight;
        bool cell; // setCellSize rather than setGridSize
        std::string line;
    };
    // The flag picks the setter, and the pair for the other setter stays unused. The last two
    // cases are within the limits for cells or grid, but multiply out too large with the default
    // of the other: 1000 x 13 = 13000 and 78 x 200 = 15600.
    const std::vector<Refused> cases = {
        {"no columns", 0, 24, 0, 0, false,
         "DisplayManager: A grid of 0 x 24 cells is not 1 to 1000 each way."},
        {"too many rows", 78, 1001, 0, 0, false,
         "DisplayManager: A grid of 78 x 1001 cells is not 1 to 1000 each way."},
        {"negative", -5, -5, 0, 0, false,
         "DisplayManager: A grid of -5 x -5 cells is not 1 to 1000 each way."},
        {"cells too narrow", 0, 0, 3, 16, true,
         "DisplayManager: Cells of 3 x 16 pixels are not 4 to 256 each way."},
        {"cells too tall", 0, 0, 16, 257, true,
         "DisplayManager: Cells of 16 x 257 pixels are not 4 to 256 each way."},
        {"grid too wide for the window", 1000, 24, 0, 0, false,
         "DisplayManager: 1000 x 24 cells of 13 x 32 pixels need a 13000 x 768 window, larger "
         "than 8192 each way."},
        {"cells too wide for the window", 0, 0, 200, 16, true,
         "DisplayManager: 78 x 24 cells of 200 x 16 pixels need a 15600 x 384 window, larger "
         "than 8192 each way."},
    };
    for (const Refused& k : cases) {
        SCOPED_TRACE(k.name);
        const std::size_t before = logMessages().size();
        const int result = k.cell ? display().setCellSize(k.cellWidth, k.cellHeight)
                                  : display().setGridSize(k.columns, k.rows);
        EXPECT_EQ(result, -1);
        // A refusal logs exactly one line and leaves the earlier shape whole; no half of the new
        // one is taken over.
        EXPECT_EQ(messagesSince(before), std::vector<std::string>{k.line});
        EXPECT_EQ(display().getWidthInCells(), 78);
        EXPECT_EQ(display().getHeightInCells(), 24);
        EXPECT_EQ(display().getWidthInPixels(), 1024);
        EXPECT_EQ(display().getHeightInPixels(), 768);
    }
    // The largest that fit.
    EXPECT_EQ(display().setCellSize(8, 8), 0);
    EXPECT_EQ(display().setGridSize(1000, 1000), 0);
    EXPECT_EQ(display().getWidthInPixels(), 8000);
    EXPECT_EQ(display().setCellSize(256, 256), -1);

    ASSERT_EQ(display().setGridSize(40, 20), 0);
    ASSERT_EQ(display().setCellSize(16, 16), 0);
    startGame();
    // Taken after the start, so that the start-up's own log lines are not counted among the
    // refusals.
    const std::size_t before = logMessages().size();
    EXPECT_EQ(display().setGridSize(50, 25), -1);
    EXPECT_EQ(display().setCellSize(20, 20), -1);
    const std::string kept = "DisplayManager: The grid is chosen before start-up; keeping 40 x 20 "
                             "cells of 16 x 16 pixels.";
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{kept, kept}));
    EXPECT_EQ(display().getWidthInCells(), 40);
    EXPECT_EQ(display().cellWidth(), 16);
}

TEST_F(GridShapeTest, ANullBackendWithItsOwnSizeKeepsIt) {
    auto owned = std::make_unique<platform::NullBackend>(10, 5);
    platform::NullBackend* null = owned.get();
    ASSERT_EQ(display().setBackend(std::move(owned)), 0);
    ASSERT_EQ(display().setGridSize(40, 20), 0);
    // The display is started without the rest of the game, and is therefore shut down directly
    // below.
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(null->getColumns(), 10);
    EXPECT_EQ(null->getRows(), 5);
    display().shutDown();

    // One made without a size follows each start-up's grid.
    platform::NullBackend following;
    EXPECT_EQ(following.getColumns(), 78);
    following.followGrid(40, 20);
    EXPECT_EQ(following.getColumns(), 40);
    EXPECT_EQ(following.getRows(), 20);
    // Row 19 is the last of the 20, and it is blank across the new width of 40.
    EXPECT_EQ(following.getShownRow(19), std::string(40, ' '));
}

TEST_F(GridShapeTest, TheTitleIsKeptAndReadBack) {
    // Holds whichever test ran before, because TearDown sets the default title again.
    EXPECT_EQ(display().getTitle(), "Tesselink");
    EXPECT_EQ(display().setTitle("Deep Delve"), 0);
    EXPECT_EQ(display().getTitle(), "Deep Delve");
    // No window: nothing to rename, nothing logged, and still read back.
    startGame();
    EXPECT_EQ(display().setTitle("Deep Delve: level 2"), 0);
    EXPECT_EQ(display().getTitle(), "Deep Delve: level 2");
    // Renaming a running display must not start it a second time.
    EXPECT_EQ(countLog("DisplayManager started"), 1);
}

} // namespace
} // namespace tq::test
