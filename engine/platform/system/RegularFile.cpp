/*
 * Reads regular files whole up to a byte limit, and says in words what else a path leads to.
 * readRegularFile() opens and checks the path through openRegular(), then has readOpenFile()
 * collect the bytes and turns its numeric result into a reason. readOpenFile() leaves closing the
 * descriptor to its caller.
 */
#include "engine/platform/system/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::platform {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket";
    }
    return "it is not a regular file";
}

// A descriptor of the regular file, or -1 with the reason.
int openRegular(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::string("cannot open it: ") + std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        reason = std::string("cannot examine it: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = kindOf(info.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool isSpecialFile(const std::string& path, std::string& reason) {
    // stat() does not open: a FIFO cannot block it.
    struct stat info;
    // A path that cannot be examined, such as a missing one, is not reported as special, and
    // `reason` stays untouched.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return false;
    }
    reason = kindOf(info.st_mode);
    return true;
}

int readOpenFile(int fd, std::size_t maxBytes, std::string& text) {
    text.clear();
    struct stat info;
    // This spares reading a file already too large; if fstat() fails, the check in the loop still
    // keeps the limit.
    if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return -1;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int readError = errno;
            text.clear();
            return readError;
        }
        if (n == 0) {
            // A file of exactly maxBytes gets here, since both size checks refuse only more than
            // that.
            return 0;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // It may be growing while it is read.
        if (text.size() > maxBytes) {
            text.clear();
            return -1;
        }
    }
}

int readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                    std::string& reason) {
    text.clear();
    const int fd = openRegular(path, reason);
    if (fd < 0) {
        return -1;
    }
    const int result = readOpenFile(fd, maxBytes, text);
    ::close(fd);
    if (result < 0) {
        reason = TOO_LARGE + std::to_string(maxBytes) + " bytes";
        return -1;
    }
    // A positive result is the errno of the failed read.
    if (result > 0) {
        reason = std::string("cannot read it: ") + std::strerror(result);
        return -1;
    }
    return 0;
}

} // namespace tq::platform
