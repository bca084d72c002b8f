#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// Little-endian readers and writers for flat records, files and packets.
// Records are always moved field by field through these, never by copying
// structs, so layouts stay byte-exact whatever the compiler does.

namespace platform
{
class CByteRewrite;

// Reads from a byte buffer. A read past the end reads nothing, answers zero
// and marks the reader failed; the failure sticks, so a loader can read a
// whole record and test Ok() once before it trusts any of it.
class CByteReader
{
public:
    CByteReader() = default;
    explicit CByteReader(std::span<const uint8_t> data) : m_data(data) {}
    CByteReader(const void* data, std::size_t size) : m_data(static_cast<const uint8_t*>(data), size) {}

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    std::size_t Size() const { return m_data.size(); }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_ok ? m_data.size() - m_pos : 0; }

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    int64_t I64() { return static_cast<int64_t>(U64()); }
    float F32();
    double F64();

    // Copies n bytes; on a short buffer copies nothing, zero-fills dst and fails.
    bool Bytes(void* dst, std::size_t n);
    // A view of the next n bytes (empty and failed when fewer remain).
    std::span<const uint8_t> Take(std::size_t n);
    // A fixed-size text field: n bytes, cut at the first NUL.
    std::string FixedString(std::size_t n);
    bool Skip(std::size_t n);
    bool Seek(std::size_t pos);
    // A sub-reader over the next n bytes; this reader moves past them.
    CByteReader Sub(std::size_t n);

private:
    bool Need(std::size_t n);

    std::span<const uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Writes little-endian fields either into a growing vector or into a fixed
// buffer. Skip leaves bytes as they were (some flat records leave unused slots
// untouched). Writing past a fixed buffer writes nothing and marks the writer
// failed.
class CByteWriter
{
public:
    explicit CByteWriter(std::vector<uint8_t>& out) : m_vec(&out), m_pos(out.size()) {}
    explicit CByteWriter(std::span<uint8_t> buffer) : m_fixed(buffer) {}
    CByteWriter(void* buffer, std::size_t size) : m_fixed(static_cast<uint8_t*>(buffer), size) {}

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_pos; }

    void U8(uint8_t v) { Put(&v, 1); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        Put(b, 2);
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        Put(b, 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // A run of 32-bit fields, encoded in one pass (large flat records hold
    // hundreds of them in a row).
    void I32s(std::span<const int32_t> values)
    {
        const std::size_t n = values.size() * 4;
        if (!m_vec && m_ok && n <= m_fixed.size() - m_pos)
        {
            uint8_t* p = m_fixed.data() + m_pos;
            for (const int32_t v : values)
            {
                const auto u = static_cast<uint32_t>(v);
                p[0] = static_cast<uint8_t>(u);
                p[1] = static_cast<uint8_t>(u >> 8);
                p[2] = static_cast<uint8_t>(u >> 16);
                p[3] = static_cast<uint8_t>(u >> 24);
                p += 4;
            }
            m_pos += n;
            return;
        }
        for (const int32_t v : values)
            I32(v);
    }
    void U64(uint64_t v);
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F32(float v);
    void F64(double v);
    void Bytes(const void* src, std::size_t n) { Put(src, n); }
    // A fixed-size text field: the bytes of s cut to n, the rest zero-filled.
    void FixedString(const std::string& s, std::size_t n);
    void Zeros(std::size_t n)
    {
        if (!m_vec && m_ok && n <= m_fixed.size() - m_pos)
        {
            std::memset(m_fixed.data() + m_pos, 0, n);
            m_pos += n;
            return;
        }
        ZerosSlow(n);
    }
    // Moves on by n bytes without writing (a growing vector is zero-extended).
    void Skip(std::size_t n);
    void Seek(std::size_t pos);

private:
    friend class CByteRewrite;

    bool Reserve(std::size_t n);
    void ZerosSlow(std::size_t n);
    // Writing into a fixed buffer with room left is the hot path (the table's
    // snapshot is hundreds of thousands of small fields), so it is inline;
    // m_pos never passes the end of a fixed buffer.
    void Put(const void* src, std::size_t n)
    {
        if (!m_vec && m_ok && n <= m_fixed.size() - m_pos)
        {
            if (n != 0)
                std::memcpy(m_fixed.data() + m_pos, src, n);
            m_pos += n;
            return;
        }
        PutSlow(src, n);
    }
    void PutSlow(const void* src, std::size_t n);

    std::vector<uint8_t>* m_vec = nullptr;
    std::span<uint8_t> m_fixed;
    std::size_t m_pos = 0;
    bool m_ok = true;
    // Set while the writer rewrites a buffer in place: told of every skip.
    CByteRewrite* m_pRewrite = nullptr;
};
} // namespace platform
