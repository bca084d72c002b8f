/*
 * Scrambles a short text reversibly and hides the key in the result. Each character is coded,
 * shifted by a key-dependent offset, rotated within seven bits and moved to a new position; bit 7
 * of the first sixteen carries the key. Rotations and positions depend only on the length, so
 * unscrambling can rebuild them first, then collect the key, then derive the offsets. Both
 * directions must draw the same generator sequences, or text stored earlier no longer reads back.
 */
#include "characters/Scrambler.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace
{
// A private generator with the C library's rand sequence, so that scrambling
// never disturbs the program's shared random sequence.
class CLcg
{
public:
    explicit CLcg(uint32_t seed) : m_state(seed) {}
    int Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

using Table = std::array<int, kScrambleMaxLength>;

// The rotation counts and the output permutation, which depend only on the
// length.
void MakeRotationsAndOrder(std::size_t n, Table& rotations, Table& order)
{
    CLcg seeded(kScramblerSeed);
    for (std::size_t j = 0; j < n; ++j)
        rotations[j] = seeded.Next();
    CLcg byLength(static_cast<uint32_t>(n));
    for (std::size_t j = 0; j < n; ++j)
    {
        for (;;)
        {
            // Values already used are drawn again, so order becomes a permutation of 0..n-1. With
            // n of 0 the loop never runs, so there is no division by zero.
            const int value = byLength.Next() % static_cast<int>(n);
            bool used = false;
            for (std::size_t k = 0; k < j; ++k)
                used = used || order[k] == value;
            if (!used)
            {
                order[j] = value;
                break;
            }
        }
    }
}

void MakeOffsets(std::size_t n, uint32_t key, Table& offsets)
{
    CLcg keyed(key);
    for (std::size_t j = 0; j < n; ++j)
        offsets[j] = keyed.Next() % 64;
}

// Rotations within the low seven bits; bit 7 is left as it is.
uint8_t RotateLeft7(uint8_t c, int times)
{
    for (int i = 0; i < times; ++i)
        c = static_cast<uint8_t>((c & 0x80) | ((c << 1) & 0x7E) | ((c >> 6) & 0x01));
    return c;
}

// Undoes RotateLeft7 for the same count: 0x41 turned left once is 0x03, and 0x03 turned right once
// is 0x41.
uint8_t RotateRight7(uint8_t c, int times)
{
    for (int i = 0; i < times; ++i)
        c = static_cast<uint8_t>((c & 0x80) | ((c >> 1) & 0x3F) | ((c & 0x01) << 6));
    return c;
}

// Letters and digits become 1..62, so adding an offset of at most 63 gives at most 125 and stays
// within seven bits.
uint8_t ToDigitCode(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0' + 1);
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c - 'A' + 11);
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 37);
    return c;
}

uint8_t FromDigitCode(uint8_t c)
{
    if (c <= 10)
        return static_cast<uint8_t>(c + 47);
    if (c <= 36)
        return static_cast<uint8_t>(c + 54);
    if (c <= 62)
        return static_cast<uint8_t>(c + 60);
    return c;
}
} // namespace

void ScrambleString(std::string& text) { ScrambleString(text, static_cast<uint64_t>(std::time(nullptr))); }

void ScrambleString(std::string& text, uint64_t now)
{
    // Text beyond kScrambleMaxLength is dropped.
    const std::size_t n = std::min(text.size(), kScrambleMaxLength);
    Table rotations{}, order{}, offsets{};
    MakeRotationsAndOrder(n, rotations, order);
    const unsigned keyBits = static_cast<unsigned>(std::min<std::size_t>(n, 16));
    // The key has one bit per character, up to 16, so each bit has a carrier. With n = 4 and now =
    // 1000 the key is 1000 & 15 = 8.
    const uint32_t key = static_cast<uint32_t>(now & ((uint64_t{1} << keyBits) - 1));
    MakeOffsets(n, key, offsets);

    std::string out(n, '\0');
    for (std::size_t j = 0; j < n; ++j)
    {
        uint8_t c = ToDigitCode(static_cast<uint8_t>(text[j]));
        c = static_cast<uint8_t>(c + offsets[j]);
        c = RotateLeft7(c, rotations[j] % 6);
        const bool keyBit = j < 16 && ((key >> j) & 1u) != 0;
        c = static_cast<uint8_t>((c & 0x7F) | (keyBit ? 0x80 : 0));
        if (j % 2 == 1)
            c = static_cast<uint8_t>(~c);
        out[static_cast<std::size_t>(order[j])] = static_cast<char>(c);
    }
    text = std::move(out);
}

void UnscrambleString(std::string& text)
{
    const std::size_t n = std::min(text.size(), kScrambleMaxLength);
    Table rotations{}, order{}, offsets{};
    MakeRotationsAndOrder(n, rotations, order);
    uint32_t key = 0;
    for (std::size_t j = 0; j < n && j < 16; ++j)
    {
        uint8_t c = static_cast<uint8_t>(text[static_cast<std::size_t>(order[j])]);
        // The inversion covers bit 7 too, so it must be undone before the key bit is read.
        if (j % 2 == 1)
            c = static_cast<uint8_t>(~c);
        if (c & 0x80)
            key |= 1u << j;
    }
    MakeOffsets(n, key, offsets);

    std::string out(n, '\0');
    for (std::size_t j = 0; j < n; ++j)
    {
        uint8_t c = static_cast<uint8_t>(text[static_cast<std::size_t>(order[j])]);
        if (j % 2 == 1)
            c = static_cast<uint8_t>(~c);
        // The key bit must go before the offset is subtracted, since the rotation would keep it.
        c &= 0x7F;
        c = RotateRight7(c, rotations[j] % 6);
        c = static_cast<uint8_t>(c - offsets[j]);
        out[j] = static_cast<char>(FromDigitCode(c));
    }
    text = std::move(out);
}
