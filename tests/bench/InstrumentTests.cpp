// The bench's instruments against cases of known answer.
#include <doctest/doctest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/ChildProcess.h"
#include "bench/game/HeapCounter.h"
#include "engine/platform/Runtime.h"

namespace {

// Called through volatile pointers, so that the compiler cannot pair a malloc with its free and
// drop both.
void* (*volatile callMalloc)(std::size_t) = std::malloc;
void* (*volatile callCalloc)(std::size_t, std::size_t) = std::calloc;
void* (*volatile callRealloc)(void*, std::size_t) = std::realloc;
void (*volatile callFree)(void*) = std::free;

// Every frame: one block from malloc, one from operator new, both given back.
class Allocates final : public Component {
public:
    void Update() override {
        void* block = callMalloc(100);
        int* volatile number = new int(7);  // held where the compiler must keep it: clang drops a new paired with its delete
        sink_ = *number + (block != nullptr ? 1 : 0);
        delete number;
        callFree(block);
    }
    int sink_ = 0;
};

}  // namespace

TEST_CASE("the heap counter sees every call of the malloc family and of operator new") {
    const HeapCount before = CountHeap();
    void* a = callMalloc(24);
    void* b = callCalloc(4, 8);
    void* c = callRealloc(nullptr, 16);
    callFree(a);
    callFree(b);
    callFree(c);
    callFree(nullptr);                   // not a heap call
    auto* d = new std::string(64, 'x');  // the object and its characters
    delete d;
    const HeapCount made = CountHeap() - before;
    CHECK(made.allocations == 5);
    CHECK(made.calls == 10);
}

TEST_CASE("a frame known to allocate is counted as it allocates, one that does not as nothing") {
    Runtime runtime;
    runtime.context.log.SetEcho(false);
    runtime.UseMemorySave();
    runtime.scenes.Add([](Scene& scene) { scene.CreateObject("Still"); });
    runtime.scenes.Add([](Scene& scene) { scene.CreateObject("Allocating").AddComponent<Allocates>(); });
    for (const int sceneIndex : {0, 1}) {
        CAPTURE(sceneIndex);
        runtime.Start(sceneIndex);
        for (int frame = 0; frame < 10; ++frame) runtime.Frame(1.0 / 60.0);  // past first-frame work
        const HeapCount before = CountHeap();
        for (int frame = 0; frame < 30; ++frame) runtime.Frame(1.0 / 60.0);
        const HeapCount made = CountHeap() - before;
        CHECK(made.allocations == (sceneIndex == 1 ? 60u : 0u));
        CHECK(made.calls == (sceneIndex == 1 ? 120u : 0u));
    }
}

TEST_CASE("a child's peak memory is its own, not its parent's") {
    // The parent holds far more than the children: a count that carried the parent's
    // high-water mark would show it.
    constexpr std::size_t ParentBytes = 96u << 20;
    std::unique_ptr<char[]> parent(new char[ParentBytes]);
    std::memset(parent.get(), 1, ParentBytes);

    const ChildRun small = RunChild({KNOWN_SIZE_CHILD, "0"}, true);
    const ChildRun large = RunChild({KNOWN_SIZE_CHILD, "40"}, true);
    REQUIRE(small.ok);
    REQUIRE(large.ok);
    REQUIRE(small.peakKnown);
    REQUIRE(large.peakKnown);
    CHECK(small.output == "touched 0\n");
    CHECK(large.output == "touched 40\n");
    CHECK(small.peakMebibytes > 0.5);
    CHECK(small.peakMebibytes < 40.0);  // far below the parent's 96 MiB (a sanitizer's runtime adds some)
    CHECK(large.peakMebibytes - small.peakMebibytes == doctest::Approx(40.0).epsilon(0.05));
    volatile char keep = parent[ParentBytes - 1];
    (void)keep;
}

TEST_CASE("a child that fails is reported as failed, its output still read") {
    const ChildRun failed = RunChild({KNOWN_SIZE_CHILD, "0", "3"});
    CHECK_FALSE(failed.ok);
    CHECK(failed.output == "touched 0\n");
    CHECK_FALSE(RunChild({"/nonexistent/program"}).ok);
}
