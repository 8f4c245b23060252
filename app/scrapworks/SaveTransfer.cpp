/*
 * Carries a save out to a text file and back in, each direction as one call that returns an exit
 * code. Both directions reach the text file through one opener that lets only regular files past,
 * and both stop when the store refuses the save. Export opens the store first and the file second.
 * Import reads the whole text first, so an unreadable file ends it before the store is opened.
 */
#include "app/scrapworks/SaveTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/TextSave.h"

namespace {

// A save text is a few kilobytes; anything far larger is not one.
constexpr off_t LargestSaveText = 16 * 1024 * 1024;

// NOTE: O_NOFOLLOW refuses a symbolic link, O_NONBLOCK keeps a pipe from blocking the open, and
// the type is checked on the opened file itself (fstat), so nothing can be swapped in between.
int OpenRegular(const std::string& path, int flags, std::string& error) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Opening a pipe to write with O_NONBLOCK fails with ENXIO when nothing reads from it, so
        // that case gets the same words as the type check below.
        error = errno == ELOOP   ? "it is a symbolic link, not a regular file"
                : errno == ENXIO ? "it is not a regular file"
                                 : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT, error);
    if (fd < 0) return false;
    // Emptying waits until OpenRegular has accepted the file, which is why O_TRUNC is not among
    // the open flags.
    bool ok = ::ftruncate(fd, 0) == 0;
    // A write may take only part of the text: if 8192 of 10000 bytes go out, the next pass starts
    // at 8192 with 1808 left. An empty text skips the loop and leaves an empty file.
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = std::strerror(errno);
    // A failed close counts as a failed write, but an earlier error keeps its own message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    return ok;
}

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    const int fd = OpenRegular(path, O_RDONLY, error);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && info.st_size <= LargestSaveText;
    if (!ok) error = "it is far too large to be a save";
    char buffer[8192];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            if (!ok) error = std::strerror(errno);
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The size is checked again while reading, since the file can grow after fstat. Exactly
        // 16777216 bytes still pass; one more is refused.
        if (static_cast<off_t>(text.size()) > LargestSaveText) {
            ok = false;
            error = "it is far too large to be a save";
        }
    }
    ::close(fd);
    return ok;
}

// A save another running game holds, or a path that is no file: the store has said why in its
// one line; carrying it away or back would read or write nothing real.
int RefusedExitCode(const KeyValueStore& store) {
    // 0 means the store can be used, so callers return any other value directly as the exit code.
    switch (store.refusal()) {
        case SaveRefusal::InUse: return 1;
        case SaveRefusal::NotAFile: return 2;
        default: return 0;
    }
}

}  // namespace

int ExportSave(const std::string& savePath, const std::string& file) {
    Log log;
    auto store = KeyValueStore::OpenFile(savePath, log);
    // Returning here comes before WriteText, so a refused save neither creates nor empties the
    // target file.
    if (const int refused = RefusedExitCode(*store)) return refused;
    std::string error;
    if (!WriteText(file, ExportSaveText(*store), error)) {
        std::fprintf(stderr, "scrapworks: error: --export-save: cannot write %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::printf("The save %s was written to %s\n", savePath.c_str(), file.c_str());
    return 0;
}

int ImportSave(const std::string& savePath, const std::string& file) {
    std::string text, error;
    if (!ReadText(file, text, error)) {
        std::fprintf(stderr, "scrapworks: error: --import-save: cannot read %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    Log log;
    auto store = KeyValueStore::OpenFile(savePath, log);
    if (const int refused = RefusedExitCode(*store)) return refused;
    if (!ImportSaveText(text, *store, error)) {
        std::fprintf(stderr, "scrapworks: error: --import-save: %s is not a save to import: %s; the save is unchanged\n",
                     file.c_str(), error.c_str());
        return 1;
    }
    // The imported text counts as saved only once Commit has not failed, so success is printed
    // after it.
    if (store->Commit() == CommitResult::Failed) {
        std::fprintf(stderr, "scrapworks: error: --import-save: could not write the save %s; it is unchanged\n",
                     savePath.c_str());
        return 1;
    }
    std::printf("The save %s now holds what %s holds\n", savePath.c_str(), file.c_str());
    return 0;
}
