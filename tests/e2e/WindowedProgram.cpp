#include "tests/e2e/WindowedProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace tq::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

WindowedProgram::WindowedProgram(const std::string& prefix) {
    std::random_device seed;
    dir = fs::temp_directory_path() / (prefix + std::to_string(seed()));
    fs::create_directories(dir);
}

WindowedProgram::~WindowedProgram() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

bool WindowedProgram::start(const std::string& program, const std::vector<std::string>& args,
                            const std::map<std::string, std::optional<std::string>>& environment) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (environment.count(variable.substr(0, variable.find('='))) == 0) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        if (value) {
            variables.push_back(name + "=" + *value);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string errorFile = (dir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The program runs in its folder, as a player starts it from there.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid = -1;
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (window.empty() && std::chrono::steady_clock::now() < end) {
        // Tests run one at a time, so the title finds this program's window.
        window = shell("xdotool search --name '^" + title + "$' 2>/dev/null | tail -1");
        int status = 0;
        if (window.empty() && waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            ADD_FAILURE() << "the program ended before its window appeared, status " << status
                          << ":\n"
                          << errors();
            return false;
        }
        if (window.empty()) {
            std::this_thread::sleep_for(50ms);
        }
    }
    if (window.empty()) {
        return false;
    }
    // Found as soon as it exists; it takes the focus once it is mapped.
    waitUntil([&] {
        return std::system(("xdotool windowfocus --sync " + window + " >/dev/null 2>&1").c_str()) ==
               0;
    });
    return true;
}

void WindowedProgram::xdo(const std::string& args) const {
    std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

void WindowedProgram::key(const std::string& name) const {
    xdo("key --window " + window + " " + name);
}

fs::path WindowedProgram::screenshot(const std::string& name) const {
    const fs::path file = dir / (name + ".png");
    shell("import -window " + window + " " + file.string() + " 2>/dev/null");
    return file;
}

int WindowedProgram::waitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

bool WindowedProgram::waitUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

bool WindowedProgram::waitForLog(const std::string& text, std::chrono::milliseconds limit) const {
    return waitUntil([&] { return logged(text); }, limit);
}

std::string WindowedProgram::log() const { return readAll(dir / "tesselink.log"); }

bool WindowedProgram::logged(const std::string& text) const {
    return log().find(text) != std::string::npos;
}

std::string WindowedProgram::lastLogLine() const {
    std::istringstream in(log());
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        last = line;
    }
    return last;
}

std::string WindowedProgram::errors() const { return readAll(dir / "stderr.txt"); }

} // namespace tq::test
