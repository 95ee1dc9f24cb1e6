#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tq::test {

// A command's standard output, without its trailing newlines and spaces.
std::string shell(const std::string& command);
std::string readAll(const std::filesystem::path& path);

// A game started as a player would, in a folder of its own that is removed
// afterwards, and driven through its window with xdotool. Standard output is
// dropped; standard error is kept in the folder.
class WindowedProgram {
public:
    explicit WindowedProgram(const std::string& prefix);
    ~WindowedProgram();
    WindowedProgram(const WindowedProgram&) = delete;
    WindowedProgram& operator=(const WindowedProgram&) = delete;

    // Starts `program` in the folder with these variables set (a value) or
    // removed (none) and waits for its window to appear and take the focus.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::optional<std::string>>& environment);

    void xdo(const std::string& args) const;
    void key(const std::string& name) const;
    std::filesystem::path screenshot(const std::string& name) const;

    // The exit code, or -1 when the program has not ended within the limit.
    int waitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
    // Polls until `condition` holds: false when it still does not after the
    // limit. The limits are generous: a loaded machine is slow, not wrong.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
    // Waits for a line of the log (written line by line) to contain `text`.
    bool waitForLog(const std::string& text,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const;

    std::string log() const;
    bool logged(const std::string& text) const;
    std::string lastLogLine() const;
    std::string errors() const;

    std::filesystem::path dir;
    // The window's title, which start() looks for; set it before start().
    std::string title = "Tesselink";
    pid_t pid = -1;
    std::string window;
};

} // namespace tq::test
