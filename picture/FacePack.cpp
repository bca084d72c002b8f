/*
 * Packs a byte string into a chain of segments and unpacks it again. The packer is greedy: at each
 * position it measures how far a palette of each size would reach and takes the one with the
 * lowest packed size per input byte. Bytes better left alone pile up as a pending literal stretch,
 * written just before the next palette segment or at the end. Its choices depend on the input
 * alone, so the size pass with a null output and the real pass agree. The unpacker checks each
 * segment against both lengths before it touches the body.
 */
#include "picture/FacePack.h"

#include <cstring>

namespace
{
constexpr int kCodingLiteral = 7;
constexpr int kMaxRun = 2048;
// A coding is considered only for runs longer than this.
constexpr int kMinRun[5] = {2, 4, 7, 15, 36};

// Gives the whole packed size of one segment, header included. It must match what Header, Palette
// and Literal write, since the packer weighs its choices by it. Coding 2 with count 20 takes 2 + 4
// + 5 = 11 bytes; coding 0 needs no index bytes, as (0 + 7) / 8 is 0.
int SegmentSize(int coding, int count)
{
    const int head = count <= 16 ? 1 : 2;
    if (coding == kCodingLiteral)
        return head + count;
    return head + (1 << coding) + (coding * count + 7) / 8;
}

// The runs of codings 0-4 from position p: for coding k, the bytes before the
// first one that would make more than 2^k distinct values. The scan stops at
// the end of the input, after kMaxRun bytes or at the 17th distinct value.
void MeasureRuns(const uint8_t* in, int length, int p, int runs[5])
{
    // Sixteen places are enough: the 17th distinct value ends all the runs and returns before it
    // would be stored. For the bytes 5 5 7 5 9 at the end of the input, runs comes out as 2, 4, 5,
    // 5, 5.
    uint8_t seen[16];
    int distinct = 0;
    bool ended[5] = {false, false, false, false, false};
    int n = 0;
    for (; p + n < length && n < kMaxRun; ++n)
    {
        const uint8_t v = in[p + n];
        bool known = false;
        for (int i = 0; i < distinct && !known; ++i)
            known = seen[i] == v;
        if (known)
            continue;
        const int count = distinct + 1;
        for (int k = 0; k < 5; ++k)
        {
            if (!ended[k] && count > (1 << k))
            {
                runs[k] = n;
                ended[k] = true;
            }
        }
        if (count > 16)
            return;
        seen[distinct++] = v;
    }
    for (int k = 0; k < 5; ++k)
        if (!ended[k])
            runs[k] = n;
}

class CSegmentWriter
{
public:
    explicit CSegmentWriter(uint8_t* out) : m_out(out) {}

    unsigned Size() const { return m_size; }

    void Literal(const uint8_t* data, int count)
    {
        // The count field holds at most 4096: longer stretches take several segments.
        while (count > 0)
        {
            const int n = count < kFaceSegmentMaxCount ? count : kFaceSegmentMaxCount;
            Header(kCodingLiteral, n);
            if (m_out)
                std::memcpy(m_out + m_size, data, static_cast<std::size_t>(n));
            m_size += static_cast<unsigned>(n);
            data += n;
            count -= n;
        }
    }

    // Needs a count of 1 to kFaceSegmentMaxCount and at most 2^coding distinct values in data;
    // more would overrun the palette area. Entries are numbered in order of first appearance.
    void Palette(int coding, const uint8_t* data, int count)
    {
        Header(coding, count);
        const int entries = 1 << coding;
        if (!m_out)
        {
            // Header has already counted its own bytes, so they are taken off and only the body is
            // added.
            m_size += static_cast<unsigned>(SegmentSize(coding, count) - (count <= 16 ? 1 : 2));
            return;
        }
        uint8_t* palette = m_out + m_size;
        // A run may hold fewer values than the palette has entries; zeroing keeps the spare ones
        // from carrying whatever the buffer held.
        std::memset(palette, 0, static_cast<std::size_t>(entries));
        m_size += static_cast<unsigned>(entries);
        if (coding == 0)
        {
            palette[0] = data[0];
            return;
        }
        uint8_t values[16];
        int used = 0;
        // Indices go in from the low bit up, as UnpackFaceBits reads them. With coding 1, the data
        // A A B A A gives the indices 0 0 1 0 0 and so the single byte 0x04.
        unsigned bits = 0;
        int pending = 0;
        for (int i = 0; i < count; ++i)
        {
            int index = 0;
            while (index < used && values[index] != data[i])
                ++index;
            if (index == used)
                values[used++] = data[i];
            bits |= static_cast<unsigned>(index) << pending;
            pending += coding;
            while (pending >= 8)
            {
                m_out[m_size++] = static_cast<uint8_t>(bits & 0xFF);
                bits >>= 8;
                pending -= 8;
            }
        }
        if (pending > 0)
            m_out[m_size++] = static_cast<uint8_t>(bits & 0xFF);
        // The palette stands before the indices but is complete only after the last byte, so its
        // place is reserved first and filled here.
        std::memcpy(palette, values, static_cast<std::size_t>(used));
    }

private:
    void Header(int coding, int count)
    {
        // Storing count - 1 lets twelve bits reach 4096. Coding 2 with count 20 gives c = 0x13,
        // hence the bytes 0x53 and 0x01.
        const int c = count - 1;
        if (count > 16)
        {
            Put(static_cast<uint8_t>(coding << 5 | 0x10 | (c & 0x0F)));
            Put(static_cast<uint8_t>(c >> 4));
        }
        else
        {
            Put(static_cast<uint8_t>(coding << 5 | c));
        }
    }
    void Put(uint8_t b)
    {
        if (m_out)
            m_out[m_size] = b;
        ++m_size;
    }

    uint8_t* m_out;
    unsigned m_size = 0;
};
} // namespace

unsigned PackFaceBits(uint8_t* output, const uint8_t* input, int length)
{
    if (!input || length <= 0)
        return 0;
    CSegmentWriter writer(output);
    int p = 0;
    int literalStart = -1;
    while (p < length)
    {
        int runs[5] = {0, 0, 0, 0, 0};
        MeasureRuns(input, length, p, runs);
        int choice = -1;
        // Costs are packed bytes per 1000 input bytes. A candidate must be smaller than its input,
        // so its cost is below 1000 and the first one beats this start value.
        int bestCost = 2000;
        for (int k = 0; k < 5; ++k)
        {
            const int n = runs[k];
            if (n > kMinRun[k] && SegmentSize(k, n) < n)
            {
                const int cost = SegmentSize(k, n) * 1000 / n;
                // On a tie the larger palette wins, since its run is at least as long.
                if (cost <= bestCost)
                {
                    bestCost = cost;
                    choice = k;
                }
            }
        }
        if (choice < 0)
        {
            if (literalStart < 0)
                literalStart = p;
            ++p;
            continue;
        }
        const int n = runs[choice];
        // A few literal bytes followed by a run of the next smaller palette
        // may cost less than this run. The runs of that palette from p + 1,
        // p + 2, ... are measured with one sliding window: each ends where
        // its bytes would take one distinct value too many, or after kMaxRun.
        bool joined = false;
        if (choice >= 1)
        {
            const int allowed = 1 << (choice - 1);
            uint16_t counts[256] = {};
            int distinct = 0;
            int end = p + 1;
            for (int i = 1; i < n; ++i)
            {
                const int start = p + i;
                // The byte at p was not counted, so nothing leaves the window at i = 1. An empty
                // window accepts whatever value comes, so it holds at least one byte for each
                // start and m is never 0.
                if (i > 1 && --counts[input[start - 1]] == 0)
                    --distinct;
                while (end < length && end - start < kMaxRun)
                {
                    const uint8_t v = input[end];
                    if (counts[v] == 0 && distinct == allowed)
                        break;
                    if (counts[v]++ == 0)
                        ++distinct;
                    ++end;
                }
                const int m = end - start;
                // The joint size is spread over the i + m bytes covered, and a tie keeps the run
                // already chosen. After a join the outer loop measures afresh from the new p,
                // which has moved by at least one byte.
                if ((SegmentSize(choice - 1, m) + SegmentSize(kCodingLiteral, i)) * 1000 / (i + m) < bestCost)
                {
                    if (literalStart < 0)
                        literalStart = p;
                    p += i;
                    joined = true;
                    break;
                }
            }
        }
        if (joined)
            continue;
        // Segments carry no position, so the pending literals must go out before the run that
        // follows them.
        if (literalStart >= 0)
        {
            writer.Literal(input + literalStart, p - literalStart);
            literalStart = -1;
        }
        writer.Palette(choice, input + p, n);
        p += n;
    }
    if (literalStart >= 0)
        writer.Literal(input + literalStart, p - literalStart);
    return writer.Size();
}

int UnpackFaceBits(uint8_t* output, int outputSize, const uint8_t* packed, int packedLength)
{
    // Tested before the pointer, so a null packed with length 0 counts as empty input, not as an
    // error.
    if (packedLength == 0)
        return 0;
    if (!packed || packedLength < 0)
        return -1;
    // A negative outputSize counts as 0. The sums below are 64-bit, so adding a segment to them
    // cannot overflow before the comparison.
    const long long limit = outputSize > 0 ? outputSize : 0;
    long long consumed = 0;
    long long total = 0;
    while (consumed < packedLength)
    {
        const uint8_t head = packed[consumed];
        const int coding = head >> 5;
        if (coding == 5 || coding == 6)
            return -1;
        int count = (head & 0x0F) + 1;
        int headSize = 1;
        if (head & 0x10)
        {
            if (consumed + 1 >= packedLength)
                return -1;
            count = ((head & 0x0F) | packed[consumed + 1] << 4) + 1;
            headSize = 2;
        }
        const long long bodySize =
            coding == kCodingLiteral ? count : (1 << coding) + (coding * count + 7) / 8;
        // Nothing of the body is read or written before this test. Segments unpacked before a
        // refusal stay in output.
        if (consumed + headSize + bodySize > packedLength || total + count > limit)
            return -1;
        const uint8_t* body = packed + consumed + headSize;
        if (output)
        {
            uint8_t* out = output + total;
            if (coding == kCodingLiteral)
            {
                std::memcpy(out, body, static_cast<std::size_t>(count));
            }
            else if (coding == 0)
            {
                std::memset(out, body[0], static_cast<std::size_t>(count));
            }
            else
            {
                const uint8_t* palette = body;
                const uint8_t* indices = body + (1 << coding);
                const unsigned mask = (1u << coding) - 1;
                for (int i = 0; i < count; ++i)
                {
                    // With coding 3 and i = 2, bit is 6 and 6 + 3 > 8: two bits come from byte 0
                    // and one from byte 1. The mask keeps each index below 2^coding, inside the
                    // palette.
                    const int bit = i * coding;
                    // Indices of 1, 2 and 4 bits never straddle a byte; those
                    // of 3 bits may, so two bytes are read when the second exists.
                    unsigned word = indices[bit / 8];
                    if (bit % 8 + coding > 8)
                        word |= static_cast<unsigned>(indices[bit / 8 + 1]) << 8;
                    out[i] = palette[(word >> (bit % 8)) & mask];
                }
            }
        }
        consumed += headSize + bodySize;
        total += count;
    }
    return static_cast<int>(total);
}
