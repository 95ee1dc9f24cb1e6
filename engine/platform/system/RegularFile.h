#pragma once

#include <cstddef>
#include <string>

namespace tq::platform {

// Only a regular file is read as an asset or a recording: a FIFO would
// block its reader forever and a device such as /dev/zero never ends. The
// file is opened without blocking and examined through the open descriptor,
// so what is checked is what is read.

// 0 when `path` names a regular file that can be opened for reading; -1
// with a short reason ("it is a FIFO", "cannot open it: ...") otherwise.
int checkRegularFile(const std::string& path, std::string& reason);

// The whole of a regular file of at most `maxBytes` bytes into `text`; -1
// with a short reason for anything else (`text` is then empty).
int readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                    std::string& reason);

} // namespace tq::platform
