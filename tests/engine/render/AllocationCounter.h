#pragma once
// Every operator new in the render test binary is counted (RenderAllocationTest.cpp replaces it).
#include <cstddef>

std::size_t AllocationCount();
