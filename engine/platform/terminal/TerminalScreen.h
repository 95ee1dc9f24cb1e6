#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/terminal/TerminalColours.h"

namespace tq::platform {

// What the terminal shows, once ncurses has it (see TerminalSession): the
// grid centred in it, its colour pairs, the cells each frame changed and
// sends, the frame statistics, and the notice of a terminal too small.
// Frames are wrapped in synchronized output where the terminal says it
// synchronizes.
class TerminalScreen {
public:
    TerminalScreen(int columns, int rows, int outputFd);

    // Sets up the colours and paints the terminal blank.
    void start();
    // Asks whether frames can be synchronized, unless terminfo said so.
    void askSync(bool listed);
    // Looks for the answer in what the terminal sent.
    void followSyncReply(const std::string& bytes);
    // Forgets what was asked and answered.
    void stop();

    void drawCell(Vector viewPosition, char ch, Rgb foreground, Rgb background);
    void present();
    // Follows the terminal's size now.
    void followSize();
    // After the process was stopped and continued: everything drawn again.
    void redrawAfterStop();

    FrameStats getFrameStats() const;
    TerminalColours::Depth getColourDepth() const;
    bool isTooSmall() const;
    // The terminal's size as last followed.
    int getTerminalColumns() const;
    int getTerminalRows() const;
    int getOriginColumn() const;
    int getOriginRow() const;

    // As TerminalBackend describes them.
    static int originFor(int terminalCells, int gridCells);
    static int nearestCell(float position);
    static char printableGlyph(char ch);
    static std::string sizeNotice(int neededColumns, int neededRows, int columns, int rows);
    static std::vector<std::string> wrapNotice(const std::string& text, int width);

private:
    // Counts the cells that differ from the last frame's, and keeps these.
    void countChangedCells();
    // The colour pair for a cell that is not a named colour on black, made
    // on first use; a named pair when every pair is taken.
    short pairForColours(Rgb foreground, Rgb background, bool& made);
    // Draws the cells ncurses cannot hold exactly in their true colours.
    void sendTrueColours();

    int gridColumns;
    int gridRows;
    int outputFd;
    int terminalColumns;
    int terminalRows;
    int originColumn;
    int originRow;
    bool colours;
    // The grid's cells as the last frame left them, and whether the whole
    // terminal is painted again at the next present.
    std::vector<std::uint64_t> shownCells;
    bool repaintAll;
    FrameStats stats;
    // Colours beyond the eight named ones: the pairs made so far (keyed by
    // palette indices), the next free pair, and whether this frame ran out.
    TerminalColours::Depth depth;
    int paletteSize;
    std::unordered_map<int, short> pairs;
    int nextPair;
    int pairLimit;
    bool pairsRanOut;
    // In true colour, the cells ncurses holds in their nearest colour and
    // this screen draws over them exactly, this frame and as last sent.
    struct ExactCell {
        bool exact = false;
        char ch = ' ';
        Rgb foreground;
        Rgb background;
        bool operator!=(const ExactCell& o) const {
            return exact != o.exact || ch != o.ch || foreground != o.foreground ||
                   background != o.background;
        }
    };
    std::vector<ExactCell> exactDrawn;
    std::vector<ExactCell> exactShown;
    // Rows whose cells ncurses changed this frame, and may have sent again.
    std::vector<char> rowChanged;
    // Frames are wrapped in synchronized output; asked, not yet answered.
    bool syncOutput;
    bool syncAsked;
};

} // namespace tq::platform
