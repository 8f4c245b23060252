// The desktop's sound device: OpenAL Soft, fed from the mix in small buffers.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/detail/OpenAlStream.h"
#include "engine/core/Log.h"

namespace {

// Four buffers of 512 samples at 44.1 kHz: about 46 ms queued, enough to ride over a slow frame.
constexpr int SampleRate = 44100;
constexpr int BufferSamples = 512;
constexpr int BufferCount = 4;

// NOTE: on a machine without a sound card the sound libraries print a screenful on stderr, one
// complaint for every way they try. The probe runs with stderr set aside; our own one line says
// what came of it.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

bool LoadOpenAlLibrary(std::string& error);  // desktop_OpenAlLibrary.cpp

std::unique_ptr<AudioOutput> OpenAudioDevice(Log& log) {
    if (std::string error; !LoadOpenAlLibrary(error)) {
        log.Info("Audio: no sound library (" + error + "); the game runs silent");
        return nullptr;
    }
    const QuietStderr quiet;
    return audio_detail::OpenOpenAlStream(log, SampleRate, BufferSamples, BufferCount);
}

// Desktop sound is never held back waiting for a gesture.
void ResumeAudioAfterGesture() {}
