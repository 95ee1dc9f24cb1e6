#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/CellGrid.h"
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

    // Sets up the colours and paints the terminal blank. `utf8` when the
    // terminal takes UTF-8 (see TerminalSession::takesUtf8).
    void start(bool utf8);
    // Asks whether frames can be synchronized, unless terminfo said so.
    void askSync(bool listed);
    // Looks for the answer in what the terminal sent.
    void followSyncReply(const std::string& bytes);
    // Forgets what was asked and answered.
    void stop();

    void drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background);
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
    static char printableGlyph(char32_t ch);
    static char32_t shownGlyph(char32_t ch, bool utf8, int cellWidth);
    static std::string sizeNotice(int neededColumns, int neededRows, int columns, int rows);
    static std::vector<std::string> wrapNotice(const std::string& text, int width);

    // The cells last shown.
    const CellGrid& getCells() const { return cells; }

private:
    // The colour pair for a cell that is not a named colour on black, made
    // on first use; a named pair when every pair is taken.
    short pairForColours(Rgb foreground, Rgb background, bool& made);
    // The palette entry a colour is shown as, below true colour.
    Rgb paletteColour(Rgb rgb) const;
    // Whether ncurses holds the cell in its nearest colour and this screen
    // draws it over exactly.
    bool sentExactly(const CellGrid::Cell& cell) const;
    // Marks the rows ncurses has cells of to send in the frame being ended.
    void markSentRows();
    // Draws the cells ncurses cannot hold exactly in their true colours;
    // `changed` lists the cells that differ from the last frame's.
    void sendTrueColours(const std::vector<std::size_t>& changed);

    int gridColumns;
    int gridRows;
    int outputFd;
    int terminalColumns;
    int terminalRows;
    int originColumn;
    int originRow;
    bool colours;
    // Whether code points beyond ASCII are sent as themselves.
    bool utf8;
    // The grid's cells as the terminal shows them: the glyph, the colours at
    // the terminal's depth, and the attributes and pair ncurses has them
    // with as the style. Whether the whole terminal is painted again at the
    // next present.
    CellGrid cells;
    bool repaintAll;
    // Colours beyond the eight named ones: the pairs made so far (keyed by
    // palette indices), the next free pair, and whether this frame ran out.
    TerminalColours::Depth depth;
    int paletteSize;
    std::unordered_map<int, short> pairs;
    int nextPair;
    int pairLimit;
    bool pairsRanOut;
    // Rows whose cells ncurses changed this frame, and may have sent again.
    std::vector<char> rowChanged;
    // Frames are wrapped in synchronized output; asked, not yet answered.
    bool syncOutput;
    bool syncAsked;
};

} // namespace tq::platform
