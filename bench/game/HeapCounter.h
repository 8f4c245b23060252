#pragma once
// Every heap call of the program that links HeapCounter.cpp is counted, whoever makes it: the
// game's operator new, the C library's malloc family, and the shared libraries it loads (SQLite,
// the sound library...). For the game's benchmark and the steady-frame test, which must see what
// a frame asks of the heap.
//
//   const HeapCount before = CountHeap();
//   runtime.Frame(dt);
//   const HeapCount made = CountHeap() - before;   // made.allocations, made.calls
//
// How: in a plain build the program defines malloc, calloc, realloc, free and the aligned forms
// itself (an executable's definitions come before the C library's for every library of the
// process) and hands each call on to the C library's own entry points. Under the address
// sanitizer, which owns the heap, it counts through the sanitizer's malloc and free hooks
// instead. operator new is replaced too, and goes through malloc.
#include <cstddef>

struct HeapCount {
    std::size_t allocations = 0;  // calls that hand out memory: malloc, calloc, realloc, the aligned forms, operator new
    std::size_t calls = 0;        // those and every free of a block (a free of nothing is no heap call)

    HeapCount operator-(const HeapCount& earlier) const { return {allocations - earlier.allocations, calls - earlier.calls}; }
};

HeapCount CountHeap();

// Allocations so far (CountHeap().allocations).
std::size_t HeapAllocations();
