#pragma once

#include "platform/SystemCalls.h"

namespace zib::test {

// Makes `calls` the file writer's system calls (null: the system's own) and
// gives the ones it replaced, to be put back the same way. Only in the
// tests' build of the writer's calls (SystemCallSeam.cpp, which a test that
// swaps them takes from the test support library ahead of the platform
// library's own); not guarded for threads.
const SystemCalls* swapSystemCalls(const SystemCalls* calls);

} // namespace zib::test
