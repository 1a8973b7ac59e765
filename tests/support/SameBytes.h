#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace zib::test {

// Whether two byte strings are equal, for EXPECT_TRUE. A mismatch is told
// in a few lines whatever the sizes: both sizes and digests, the first
// offset where they differ and a short stretch of each from there, so that
// a file of megabytes neither floods the output nor runs gtest's diff of
// its lines, which grows with the square of their count.
::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

} // namespace zib::test
