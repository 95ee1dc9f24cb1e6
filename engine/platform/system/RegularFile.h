#pragma once

#include <cstddef>
#include <string>

namespace tq::platform {

// Only a regular file is read as an asset or a recording: a FIFO would
// block its reader forever and a device such as /dev/zero never ends. The
// file is opened without blocking and examined through the open descriptor,
// so what is checked is what is read.

// True when `path` names something that is there but is no regular file,
// with the reason ("it is a FIFO"): for a path handed to a library that
// opens it itself. A missing file is left to the caller's own message.
bool isSpecialFile(const std::string& path, std::string& reason);

// The whole of a regular file of at most `maxBytes` bytes into `text`; -1
// with a short reason for anything else (`text` is then empty): "cannot
// open it: ...", "it is a FIFO", and for a file too long TOO_LARGE and the
// limit ("it is larger than 4194304 bytes").
int readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                    std::string& reason);
constexpr const char* TOO_LARGE = "it is larger than ";

// The rest of an open file of at most `maxBytes` bytes into `text`: 0, -1
// when it holds more, or the errno of a failed read (`text` is then empty).
int readOpenFile(int fd, std::size_t maxBytes, std::string& text);

} // namespace tq::platform
