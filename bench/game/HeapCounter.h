#pragma once
// Every heap allocation of the program that links HeapCounter.cpp is counted: it replaces the
// global operator new (every form: plain, array, nothrow). For the game's benchmark and the
// steady-frame test, which must see what a frame allocates.
//
//   const std::size_t before = HeapAllocations();
//   runtime.Frame(dt);
//   const std::size_t made = HeapAllocations() - before;
#include <cstddef>

std::size_t HeapAllocations();  // calls of operator new so far
