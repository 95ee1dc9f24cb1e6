/*
 * Finds asset files by trying the path as given, then beside the executable, whose folder comes
 * from Linux's /proc/self/exe link.
 */
#include "engine/platform/system/AssetPath.h"

#include <filesystem>
#include <system_error>

namespace tq::platform {

namespace fs = std::filesystem;

std::string executableDirectory() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return "";
    }
    return program.parent_path().string();
}

std::string findAsset(const std::string& path) {
    std::error_code error;
    const fs::path asked(path);
    // With an error_code exists() does not throw: a path that cannot be examined counts as absent.
    if (path.empty() || asked.is_absolute() || fs::exists(asked, error)) {
        return path;
    }
    const std::string folder = executableDirectory();
    if (folder.empty()) {
        return path;
    }
    const fs::path beside = fs::path(folder) / asked;
    if (fs::exists(beside, error)) {
        return beside.string();
    }
    return path;
}

} // namespace tq::platform
