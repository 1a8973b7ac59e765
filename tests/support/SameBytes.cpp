/*
 * Builds the failure message for SameBytes. Equal inputs pass at once; otherwise std::mismatch
 * finds the first offset where they differ, and the message gives each side's size, a 64-bit
 * digest of all its bytes and a short escaped excerpt starting at that same offset.
 */
#include "tests/support/SameBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zib::test {

namespace {

// FNV-1a, 64 bits: enough to tell two texts of the same size apart in a message
std::string digestOf(std::string_view bytes)
{
    // The offset and multiplier are fixed, so equal inputs always give equal digests; each byte is
    // xored in before the multiply, so two texts with the same bytes in a different order also
    // differ.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    // 16 hex digits plus the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Up to kShown bytes from `at`, printable ones as they are, the others as \xNN
std::string excerpt(std::string_view bytes, size_t at)
{
    constexpr size_t kShown = 48;
    std::string shown = "\"";
    for (size_t i = at; i < bytes.size() && i < at + kShown; ++i) {
        const auto c = uint8_t(bytes[i]);
        // Backslash and quote are escaped as well, so the quotes around the excerpt stay
        // unambiguous; a zero byte, for example, shows as \x00.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            shown += char(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    shown += '"';
    if (bytes.size() > at + kShown) shown += "...";
    return shown;
}

} // namespace

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    // When one side is a prefix of the other, `at` is the shorter size: "ab" against "abc" gives
    // offset 2, an empty excerpt "" for actual and "c" for expected.
    const size_t at = size_t(a - actual.begin());
    return ::testing::AssertionFailure()
           << "the bytes differ from offset " << at << "\n  actual:   " << actual.size() << " bytes, digest "
           << digestOf(actual) << ", from there " << excerpt(actual, at)
           << "\n  expected: " << expected.size() << " bytes, digest " << digestOf(expected)
           << ", from there " << excerpt(expected, at);
}

} // namespace zib::test
