#pragma once
// RegularFile — writing to paths that come from outside. A path on the command line or beside
// the save can name anything: a FIFO (opening it blocks until someone reads), a device (writing
// to it, or renaming it, harms every program on the machine), a directory, a socket. The game
// only ever creates, writes and renames regular files of its own.
//
//   if (std::string why = NotARegularFile(path); !why.empty()) { refuse(path + ": " + why); }
//   std::string error;
//   const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, error);  // never blocks
//   if (fd < 0 || !WriteWhole(fd, bytes, size, error) || !CloseChecked(fd, error)) { ... }
//
// A symbolic link counts as what it points to. Errors are short clauses ("it is a FIFO, not a
// file", "No space left on device"), for the caller to put after the path.
#include <cstddef>
#include <string>

// Empty when `path` names a regular file (or a link to one) or nothing yet; otherwise what it
// is, in words: "it is a directory, not a file", "it is a FIFO, not a file", ...
std::string NotARegularFile(const std::string& path);

// open(2) of `path` with `flags` (O_CREAT files get mode 0644), never blocking and never taking a
// terminal: what the path names is checked before and, on the opened descriptor, after opening
// (the path may change in between). A file descriptor, or -1 with `error` set.
int OpenRegularFile(const std::string& path, int flags, std::string& error);

// Writes all `size` bytes (retrying short writes); false with `error` (strerror) when any fails.
bool WriteWhole(int fd, const void* data, std::size_t size, std::string& error);

// close(2), whose failure (a deferred write error on some file systems) is a failed write too.
bool CloseChecked(int fd, std::string& error);
