#pragma once

namespace tq {

// Where drawString puts a line of text against the position it is given:
// starting there, centred on it (the extra character of an even length to
// the left), or ending there.
enum class TextAlign { LEFT, CENTRE, RIGHT };

} // namespace tq
