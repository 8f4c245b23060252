// The sound device's library, loaded when a device is opened (see
// engine/core/detail/desktop_LazyLibrary.h): a run without one never maps it.
#include "engine/core/detail/desktop_LazyLibrary.h"

#define OPENAL_FUNCTIONS(X)                                                                                               \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alGenBuffers) X(alGenSources) X(alGetSourcei) X(alSource3f)   \
    X(alSourcePlay) X(alSourceQueueBuffers) X(alSourceStop) X(alSourceUnqueueBuffers) X(alSourcef) X(alSourcei)           \
    X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcMakeContextCurrent) X(alcOpenDevice)

OPENAL_FUNCTIONS(SCRAPWORKS_LAZY_FUNCTION)

bool LoadOpenAlLibrary(std::string& error) {
    static const LazyFunction functions[] = {OPENAL_FUNCTIONS(SCRAPWORKS_LAZY_ENTRY)};
    return LoadLazyLibrary({"libopenal.so.1", "libopenal.so"}, functions, error);
}
