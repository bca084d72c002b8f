#pragma once

#include "picture/BafError.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The read cursor of an archive being loaded: little-endian fields from a
// block of memory (a resource, or a whole archive file read in at once). A
// read that would pass the end raises error 8 naming the operation that read.
class CBafReader
{
public:
    CBafReader() = default;
    CBafReader(std::span<const uint8_t> data, bool fromFile) : m_data(data), m_bFile(fromFile) {}

    // Names the reading operation for the errors raised until the scope ends.
    class Scope
    {
    public:
        Scope(CBafReader& reader, const char* function) : m_reader(reader), m_previous(reader.m_function)
        {
            reader.m_function = function;
        }
        ~Scope() { m_reader.m_function = m_previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CBafReader& m_reader;
        const char* m_previous;
    };

    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_data.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_data.size(); }

    std::span<const uint8_t> Take(std::size_t n)
    {
        Need(n);
        const std::span<const uint8_t> out = m_data.subspan(m_pos, n);
        m_pos += n;
        return out;
    }
    void Bytes(void* dst, std::size_t n)
    {
        const std::span<const uint8_t> in = Take(n);
        if (n > 0)
            std::memcpy(dst, in.data(), n);
    }
    uint8_t U8() { return Take(1)[0]; }
    uint16_t U16()
    {
        const std::span<const uint8_t> b = Take(2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t U32()
    {
        const std::span<const uint8_t> b = Take(4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

private:
    void Need(std::size_t n) const
    {
        if (n > m_data.size() - m_pos)
            throw CBafError(m_function, kBafErrorRead, m_bFile ? "ReadFile" : "m_lpMemPos",
                            static_cast<long long>(n));
    }

    std::span<const uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_bFile = false;
    const char* m_function = "CBaf::ReadData";
};
