#pragma once
// A shared library loaded only when it is first needed (the window system, the GL driver, the
// sound device), so that a run that never opens a window or a device never maps it. The
// library's functions keep their own names in the code that calls them: each one named in a
// list is defined here as a jump through a slot, and LoadLazyLibrary fills the slots from the
// library. Calling one before its library is loaded stops the program with a message.
//
//   #define SOUND_FUNCTIONS(X) X(alGenSources) X(alSourcePlay)
//   SOUND_FUNCTIONS(SCRAPWORKS_LAZY_FUNCTION)             // at file scope, in one .cpp only
//   bool LoadSound(std::string& error) {
//       static const LazyFunction functions[] = {SOUND_FUNCTIONS(SCRAPWORKS_LAZY_ENTRY)};
//       return LoadLazyLibrary({"libopenal.so.1"}, functions, error);
//   }
//
// The jumps are a few instructions of assembly for each processor the desktop build supports,
// put in the code section and the assembler left in the section it was in (the compiler may
// place the next variable without naming its section again).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>

struct LazyFunction {
    const char* name;
    void** slot;
};

// Where every slot points until its library is loaded.
[[noreturn]] inline void LazyFunctionNotLoaded() {
    std::fputs("scrapworks: a library function was called before its library was loaded\n", stderr);
    std::abort();
}

// Loads the first of sonames that opens and fills every slot; true when all were found (then
// repeated calls do nothing). On failure, error says why and the slots are left as they were.
inline bool LoadLazyLibrary(std::initializer_list<const char*> sonames, std::span<const LazyFunction> functions, std::string& error) {
    if (!functions.empty() && *functions.front().slot != reinterpret_cast<void*>(&LazyFunctionNotLoaded)) return true;
    void* library = nullptr;
    for (const char* soname : sonames) {
        library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) break;
    }
    if (library == nullptr) {
        const char* why = dlerror();
        error = std::string("cannot load ") + (sonames.size() > 0 ? *sonames.begin() : "?") + (why != nullptr ? std::string(": ") + why : "");
        return false;
    }
    for (const LazyFunction& function : functions) {
        if (dlsym(library, function.name) == nullptr) {
            error = std::string("the library ") + *sonames.begin() + " has no " + function.name;
            return false;
        }
    }
    // NOTE: every name is checked before any slot is filled: a library that lacks one leaves the
    // program as it was, not half loaded. The library stays loaded for the rest of the run.
    for (const LazyFunction& function : functions) *function.slot = dlsym(library, function.name);
    return true;
}

// A slot for `name`, and `name` itself as a jump through it.
#if defined(__x86_64__)
#define SCRAPWORKS_LAZY_JUMP(name) "\tjmp *lazy_slot_" #name "(%rip)\n"
#elif defined(__aarch64__)
#define SCRAPWORKS_LAZY_JUMP(name) "\tadrp x16, lazy_slot_" #name "\n\tldr x16, [x16, :lo12:lazy_slot_" #name "]\n\tbr x16\n"
#else
#error "lazy library functions need a jump written for this processor"
#endif

#define SCRAPWORKS_LAZY_FUNCTION(name)                                        \
    extern "C" __attribute__((visibility("hidden"))) void* lazy_slot_##name;  \
    void* lazy_slot_##name = reinterpret_cast<void*>(&LazyFunctionNotLoaded); \
    asm(".pushsection .text\n\t.globl " #name "\n\t.type " #name ", @function\n" #name ":\n" SCRAPWORKS_LAZY_JUMP(name) "\t.size " #name ", .-" #name "\n\t.popsection\n");

#define SCRAPWORKS_LAZY_ENTRY(name) LazyFunction{#name, &lazy_slot_##name},
