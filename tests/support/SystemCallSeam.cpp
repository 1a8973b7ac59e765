// The file writer's system calls as the tests build them: the same table,
// behind a pointer that a test may swap (SystemCallSeam.h). A test program
// that swaps them takes this object ahead of the platform library's own,
// which defines the same symbols and is then left out.
#define ZIB_SYSTEM_CALL_SEAM
#include "platform/SystemCalls.cpp"
