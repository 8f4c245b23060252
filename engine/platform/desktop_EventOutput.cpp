#include <fcntl.h>

#include "engine/core/RegularFile.h"
#include "engine/platform/detail/EventOutput.h"

// Appended to a regular file only, opened without blocking: a FIFO or a device put where the log
// goes is refused (the sink then stops, with one error line), never waited on or written to.
bool detail::AppendEventLine(const std::string& path, std::string_view line) {
    std::string error;
    const int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, error);
    if (fd < 0) return false;
    const bool written = WriteWhole(fd, line.data(), line.size(), error);
    const bool closed = CloseChecked(fd, error);
    return written && closed;
}
