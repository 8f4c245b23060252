#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// What a stat says the path is, when it is not a regular file.
std::string Kind(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return "it is a directory, not a file";
    if (S_ISFIFO(info.st_mode)) return "it is a FIFO, not a file";
    if (S_ISSOCK(info.st_mode)) return "it is a socket, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

}  // namespace

std::string NotARegularFile(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return {};  // nothing there yet (or unreadable: open says)
    if (S_ISLNK(info.st_mode)) {
        if (stat(path.c_str(), &info) != 0) return {};  // a link to nothing yet
    }
    return Kind(info);
}

int OpenRegularFile(const std::string& path, int flags, std::string& error) {
    if (std::string why = NotARegularFile(path); !why.empty()) {
        error = why;
        return -1;
    }
    // O_NONBLOCK: should a FIFO appear after the check, opening it returns at once.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = Kind(info);
        close(fd);
        return -1;
    }
    // A regular file never blocks; the flag is cleared so later writes behave as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteWhole(int fd, const void* data, std::size_t size, std::string& error) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CloseChecked(int fd, std::string& error) {
    if (close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
