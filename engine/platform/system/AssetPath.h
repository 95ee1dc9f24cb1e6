#pragma once

#include <string>

namespace tq::platform {

// The folder that holds the running program, "" when the system cannot say.
std::string executableDirectory();

// The file to open for an asset path. A relative path that names nothing in
// the working directory is looked for next to the program, so a game started
// from another folder still finds the assets staged beside it. When neither
// exists the path comes back unchanged, for the caller's own error message.
std::string findAsset(const std::string& path);

} // namespace tq::platform
