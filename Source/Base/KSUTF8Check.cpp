/*
 * Measures how much of a run of bytes is valid UTF-8. ValidUTF8Length skips blocks of eight ASCII
 * bytes and hands anything else to SequenceLength, one sequence at a time, until that answers 0.
 * IsValidUTF8 asks whether the measured length is the whole count, so an empty run is valid.
 */
#include "KSUTF8Check.h"

#include <cstdint>
#include <cstring>

namespace {

const uint64_t kHighBits = 0x8080808080808080ull;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid sequence at `p` (at most `left` bytes there), 0 when it is not one.
std::size_t SequenceLength(const unsigned char* p, std::size_t left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of characters below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && IsContinuation(p[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2]))
            return 0;
        if (lead == 0xE0 && p[1] < 0xA0)
            return 0;  // overlong
        if (lead == 0xED && p[1] >= 0xA0)
            return 0;  // a surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        if (lead == 0xF0 && p[1] < 0x90)
            return 0;  // overlong
        if (lead == 0xF4 && p[1] >= 0x90)
            return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

std::size_t ValidUTF8Length(const char* bytes, std::size_t count)
{
    const auto* start = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* p = start;
    const unsigned char* end = p + count;
    while (p < end) {
        // plain ASCII eight bytes at a time
        uint64_t word;
        if (end - p >= 8) {
            // Copied because p need not be aligned for a uint64_t.
            std::memcpy(&word, p, sizeof word);
            if ((word & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        std::size_t length = SequenceLength(p, static_cast<std::size_t>(end - p));
        // p stays at the start of the broken sequence, so "ab" followed by a lone C3 answers 2.
        if (length == 0)
            break;
        p += length;
    }
    return static_cast<std::size_t>(p - start);
}

bool IsValidUTF8(const char* bytes, std::size_t count)
{
    return ValidUTF8Length(bytes, count) == count;
}
