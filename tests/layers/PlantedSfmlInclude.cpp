// Compiled with the core part's flags by the test that proves the build
// refuses SFML outside its backend parts; it must never compile.
#include <SFML/Graphics.hpp>
