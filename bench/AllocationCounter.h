#pragma once

namespace bench {

// Heap allocations made through operator new since the program started.
// Linking AllocationCounter.cpp into a benchmark replaces the global
// operator new and delete to count them.
long long allocationCount();

} // namespace bench
