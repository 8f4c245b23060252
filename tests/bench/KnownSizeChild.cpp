// A child of known size for the bench's memory instrument: touches the number of mebibytes given
// (every page written, so all of it is resident at once), prints "touched N", and exits with 0
// (or with the status given second).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long mebibytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    const int status = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 0;
    const std::size_t bytes = static_cast<std::size_t>(mebibytes) << 20;
    // Written through a volatile pointer: stores the program never reads back are not dropped.
    volatile char* block = bytes > 0 ? static_cast<char*>(std::malloc(bytes)) : nullptr;
    if (block != nullptr) {
        for (std::size_t at = 0; at < bytes; at += 4096) block[at] = 1;
    }
    std::printf("touched %ld\n", mebibytes);
    std::free(const_cast<char*>(block));
    return status;
}
