// Compiled with the core part's flags by the test that proves the build
// refuses ncurses outside the terminal part; it must never compile.
#include <curses.h>
