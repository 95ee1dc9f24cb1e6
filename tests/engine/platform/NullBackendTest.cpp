/*
 * Checks a display backend that has no window and keeps its frames in memory, where they can be
 * read back cell by cell or as text. Drawing fills one frame; present() makes it the shown one,
 * counts it and starts a blank one. Input is scripted: events are queued for a frame number, and
 * pollInput() hands them out once that many frames have been presented. Drawing, presenting and
 * polling take effect only between open() and close().
 */
#include "engine/platform/NullBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tq::platform {
namespace {

using Cell = NullBackend::Cell;

// Drains every event the backend gives now.
std::vector<InputEvent> pollAll(NullBackend& backend) {
    std::vector<InputEvent> polled;
    InputEvent event;
    // pollInput() returns false once nothing more is due, which ends the loop. Events queued for a
    // later frame stay behind in the backend.
    while (backend.pollInput(event)) {
        polled.push_back(event);
    }
    return polled;
}

TEST(NullBackendTest, OpensAlwaysAndDrawsNothingWhileClosed) {
    NullBackend backend(4, 2);
    EXPECT_FALSE(backend.isOpen());
    // Before open() neither call has an effect: the frame count stays 0 and the 'x' does not reach
    // the drawn frame.
    backend.drawCell(Vector(1.0f, 1.0f), 'x', RED);
    backend.present();
    EXPECT_EQ(backend.getPresentCount(), 0);
    EXPECT_EQ(backend.getDrawnCell(1, 1), Cell());
    ASSERT_EQ(backend.open(), 0);
    EXPECT_TRUE(backend.isOpen());
    backend.close();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.open(), 0);
}

TEST(NullBackendTest, CellsCarryTheirColoursAndTheNearestName) {
    NullBackend backend(4, 1);
    ASSERT_EQ(backend.open(), 0);
    const Rgb orange{255, 128, 0};
    const Rgb navy{0, 0, 64};
    backend.drawCell(Vector(0.0f, 0.0f), 'a', orange, navy);
    backend.drawCell(Vector(1.0f, 0.0f), 'b', RED);
    backend.drawCell(Vector(2.0f, 0.0f), 'c', toRgb(WHITE), toRgb(BLUE));
    backend.present();
    const Cell a = backend.getShownCell(0, 0);
    EXPECT_EQ(a.foreground, orange);
    EXPECT_EQ(a.background, navy);
    EXPECT_EQ(a.color, YELLOW); // the nearest name
    EXPECT_EQ(a, (Cell('a', orange, navy)));
    // A named colour on black is the cell it always was.
    EXPECT_EQ(backend.getShownCell(1, 0), (Cell{'b', RED}));
    EXPECT_EQ(backend.getShownCell(1, 0).foreground, toRgb(RED));
    EXPECT_EQ(backend.getShownCell(2, 0).color, WHITE);
    EXPECT_EQ(backend.getShownCell(2, 0).background, toRgb(BLUE));
    // The form with a name alone implies a black background, so the same letter in white on blue
    // must not equal it.
    EXPECT_NE(backend.getShownCell(2, 0), (Cell{'c', WHITE}));
    EXPECT_EQ(backend.getShownCell(3, 0), Cell());

    // A background one level apart is a change.
    backend.drawCell(Vector(0.0f, 0.0f), 'a', orange, Rgb{0, 0, 65});
    // These two are drawn again unchanged because every frame starts blank: left out, they would
    // count as changed too. As it is, 1 cell of 4 differs, its background blue being 65 instead of
    // 64, and the share is 0.25.
    backend.drawCell(Vector(1.0f, 0.0f), 'b', RED);
    backend.drawCell(Vector(2.0f, 0.0f), 'c', toRgb(WHITE), toRgb(BLUE));
    backend.present();
    EXPECT_DOUBLE_EQ(backend.getFrameStats().lastShare, 0.25);
}

TEST(NullBackendTest, PresentShowsTheFrameDrawnAndStartsTheNextBlank) {
    NullBackend backend(5, 3);
    ASSERT_EQ(backend.open(), 0);
    backend.drawCell(Vector(0.0f, 0.0f), 'a', RED);
    backend.drawCell(Vector(4.0f, 2.0f), 'z', CYAN);
    // A later draw of the same cell wins, as in a window.
    backend.drawCell(Vector(0.0f, 0.0f), 'b', GREEN);
    EXPECT_EQ(backend.getDrawnCell(0, 0), (Cell{'b', GREEN}));
    EXPECT_EQ(backend.getShownCell(0, 0), Cell());
    backend.present();
    EXPECT_EQ(backend.getPresentCount(), 1);
    EXPECT_EQ(backend.getShownCell(0, 0), (Cell{'b', GREEN}));
    EXPECT_EQ(backend.getShownCell(4, 2), (Cell{'z', CYAN}));
    // A row's text has one character for each column, undrawn ones included, so it is 5 long here.
    // The full text adds a newline after every row, the last one too.
    EXPECT_EQ(backend.getShownRow(0), "b    ");
    EXPECT_EQ(backend.getShownText(), "b    \n     \n    z\n");
    EXPECT_EQ(backend.getDrawnRow(0), "     ");
    EXPECT_EQ(backend.getDrawnCell(0, 0), Cell());
    // Outside the grid: blank cells and empty rows.
    EXPECT_EQ(backend.getShownCell(5, 0), Cell());
    EXPECT_EQ(backend.getShownCell(-1, 0), Cell());
    EXPECT_EQ(backend.getShownRow(3), "");
}

TEST(NullBackendTest, PositionsRoundToTheNearestCellAndOutsideIsLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Far beyond the range of an int, so the position has to be rejected before it is converted to
    // a column or row.
    const float huge = 1.0e30f;
    // Halves round up on this 4 by 3 grid: 1.5 goes to column 2 and -0.5 to column 0, while -0.6
    // would be column -1 and is left out.
    const struct {
        Vector position;
        int column; // -1: left out
        int row;
    } cases[] = {
        {Vector(1.4f, 0.0f), 1, 0},  {Vector(1.5f, 0.0f), 2, 0},   {Vector(2.0f, 1.49f), 2, 1},
        {Vector(-0.5f, 0.0f), 0, 0}, {Vector(-0.6f, 0.0f), -1, 0}, {Vector(3.49f, 0.0f), 3, 0},
        {Vector(3.5f, 0.0f), -1, 0}, {Vector(0.0f, 2.5f), -1, 0},  {Vector(nan, 0.0f), -1, 0},
        {Vector(0.0f, huge), -1, 0}, {Vector(-huge, 0.0f), -1, 0},
    };
    for (const auto& c : cases) {
        NullBackend backend(4, 3);
        ASSERT_EQ(backend.open(), 0);
        backend.drawCell(c.position, '#', WHITE);
        // The whole grid is searched instead of the expected cell alone, so a mark in a wrong cell
        // or in two cells fails as well. A position that is left out must leave no mark anywhere.
        int found = 0;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                if (backend.getDrawnCell(column, row).ch == '#') {
                    ++found;
                    EXPECT_EQ(column, c.column) << c.position.x << "," << c.position.y;
                    EXPECT_EQ(row, c.row) << c.position.x << "," << c.position.y;
                }
            }
        }
        EXPECT_EQ(found, c.column < 0 ? 0 : 1) << c.position.x << "," << c.position.y;
    }
}

TEST(NullBackendTest, ScriptedInputComesWhenDueInTheOrderQueued) {
    NullBackend backend;
    ASSERT_EQ(backend.open(), 0);
    // Queue order and frame order differ here: this press goes in first, yet the key press for
    // frame 0 comes out before it. The two events for frame 2 keep the order in which they were
    // queued.
    backend.queueInputAt(2, NullBackend::mousePressed(Vector(3.0f, 4.0f)));
    backend.queueInputAt(0, NullBackend::keyPressed(KeyboardKey::P));
    backend.queueInputAt(2, NullBackend::keyReleased(KeyboardKey::P));
    // Queued without a frame, this event is due at once and comes out in the first poll, after the
    // one for frame 0.
    backend.queueInput(NullBackend::mouseMoved(Vector(7.0f, 8.0f)));
    EXPECT_EQ(backend.getPendingInputCount(), 4u);

    std::vector<InputEvent> polled = pollAll(backend);
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_EQ(polled[0].kind, InputEvent::Kind::KEY_PRESSED);
    EXPECT_EQ(polled[0].key, KeyboardKey::P);
    EXPECT_EQ(polled[1].kind, InputEvent::Kind::MOUSE_MOVED);
    EXPECT_EQ(polled[1].position, Vector(7.0f, 8.0f));

    // One frame presented is not enough for the events of frame 2; they come after the second
    // present().
    backend.present();
    EXPECT_TRUE(pollAll(backend).empty());
    backend.present();
    polled = pollAll(backend);
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_EQ(polled[0].kind, InputEvent::Kind::MOUSE_PRESSED);
    EXPECT_EQ(polled[0].button, MouseButton::LEFT);
    EXPECT_EQ(polled[0].position, Vector(3.0f, 4.0f));
    EXPECT_EQ(polled[1].kind, InputEvent::Kind::KEY_RELEASED);
    EXPECT_EQ(backend.getPendingInputCount(), 0u);

    // Queued for a frame already past: due at once. Nothing while closed.
    backend.queueInputAt(0, NullBackend::keyPressed(KeyboardKey::Q));
    // Closing holds queued events back but does not drop them: the poll gives nothing now, and the
    // key press still arrives after the next open().
    backend.close();
    EXPECT_TRUE(pollAll(backend).empty());
    ASSERT_EQ(backend.open(), 0);
    EXPECT_EQ(pollAll(backend).size(), 1u);
}

TEST(NullBackendTest, CountsFramesAndTheShareOfCellsThatChanged) {
    NullBackend backend(2, 2);
    ASSERT_EQ(backend.open(), 0);
    backend.drawCell(Vector(0.0f, 0.0f), 'a', WHITE);
    backend.present();
    EXPECT_DOUBLE_EQ(backend.getFrameStats().lastShare, 0.25);
    backend.drawCell(Vector(0.0f, 0.0f), 'a', WHITE);
    backend.present();
    EXPECT_DOUBLE_EQ(backend.getFrameStats().lastShare, 0.0);
    // Two cells change in this frame: 'b' appears at (1, 1), and the 'a' at (0, 0), not drawn this
    // time, goes blank. That is 2 of 4, and the sum becomes 0.25 + 0 + 0.5 = 0.75.
    backend.drawCell(Vector(1.0f, 1.0f), 'b', RED);
    backend.present();
    EXPECT_DOUBLE_EQ(backend.getFrameStats().lastShare, 0.5);
    EXPECT_EQ(backend.getFrameStats().frames, 3);
    EXPECT_DOUBLE_EQ(backend.getFrameStats().shareSum, 0.75);
}

TEST(NullBackendTest, HasNoWindow) {
    NullBackend backend;
    ASSERT_EQ(backend.open(), 0);
    // Both are null even while the backend is open, so code that works with any backend has to
    // check before using them.
    EXPECT_EQ(backend.window(), nullptr);
    EXPECT_EQ(backend.getDrawnGeometry(), nullptr);
    backend.setKeyRepeat(false);
    EXPECT_FALSE(backend.getKeyRepeat());
}

} // namespace
} // namespace tq::platform
