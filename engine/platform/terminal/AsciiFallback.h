#pragma once

namespace tq::platform {

// The ASCII character a terminal shows for a code point it cannot show as
// one cell: printable ASCII as it is; box-drawing lines as '-' and '|',
// their corners, tees and crosses as '+'; block elements and shades as '#';
// arrows, bullets and a few symbols as the ASCII that looks most like them;
// accented Latin-1 letters as their base letter; anything else as '?'.
char asciiFallback(char32_t ch);

} // namespace tq::platform
