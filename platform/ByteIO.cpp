/*
 * Moves numbers, raw bytes and fixed-size texts between memory and typed values, low byte first.
 * Reader calls that consume bytes pass through Need, and writer calls not finished inline in the
 * header pass through Reserve; the two Seek methods test their own limits. A position moves only
 * after its check has passed.
 */
#include "platform/ByteIO.h"

#include "platform/ByteRewrite.h"

#include <bit>
#include <cstring>

namespace platform
{
bool CByteReader::Need(std::size_t n)
{
    // m_pos never exceeds the size, so the subtraction can't wrap, while m_pos + n could for a
    // huge n. With 10 bytes and m_pos 8, n = 4 fails because 4 > 2.
    if (!m_ok || n > m_data.size() - m_pos)
    {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t CByteReader::U8()
{
    if (!Need(1))
        return 0;
    return m_data[m_pos++];
}

uint16_t CByteReader::U16()
{
    if (!Need(2))
        return 0;
    const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CByteReader::U32()
{
    if (!Need(4))
        return 0;
    // Starts at the highest address: bytes 78 56 34 12 (hex) give 0x12345678.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_data[m_pos + static_cast<std::size_t>(i)];
    m_pos += 4;
    return v;
}

uint64_t CByteReader::U64()
{
    // Separate statements fix the reading order, low half first. If only the high half is missing,
    // the low half is dropped too.
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return m_ok ? (hi << 32) | lo : 0;
}

float CByteReader::F32() { return std::bit_cast<float>(U32()); }

double CByteReader::F64() { return std::bit_cast<double>(U64()); }

bool CByteReader::Bytes(void* dst, std::size_t n)
{
    if (!Need(n))
    {
        if (n > 0)
            std::memset(dst, 0, n);
        return false;
    }
    if (n > 0)
        std::memcpy(dst, m_data.data() + m_pos, n);
    m_pos += n;
    return true;
}

std::span<const uint8_t> CByteReader::Take(std::size_t n)
{
    if (!Need(n))
        return {};
    auto view = m_data.subspan(m_pos, n);
    m_pos += n;
    return view;
}

std::string CByteReader::FixedString(std::size_t n)
{
    // All n bytes are consumed even when the NUL comes early, so the next field starts at its
    // right place.
    auto view = Take(n);
    std::string s(view.begin(), view.end());
    const auto nul = s.find('\0');
    if (nul != std::string::npos)
        s.resize(nul);
    return s;
}

bool CByteReader::Skip(std::size_t n)
{
    if (!Need(n))
        return false;
    m_pos += n;
    return true;
}

bool CByteReader::Seek(std::size_t pos)
{
    if (!m_ok || pos > m_data.size())
    {
        m_ok = false;
        return false;
    }
    m_pos = pos;
    return true;
}

CByteReader CByteReader::Sub(std::size_t n)
{
    auto view = Take(n);
    CByteReader sub(view);
    // Without this, a failed Take would yield an empty sub-reader that still reports Ok.
    if (!m_ok)
        sub.Fail();
    return sub;
}

bool CByteWriter::Reserve(std::size_t n)
{
    if (!m_ok)
        return false;
    if (m_vec)
    {
        // Grows only past the end, so writing after a Seek backwards overwrites existing bytes.
        if (m_pos + n > m_vec->size())
            m_vec->resize(m_pos + n, 0);
        return true;
    }
    if (n > m_fixed.size() || m_pos > m_fixed.size() - n)
    {
        m_ok = false;
        return false;
    }
    return true;
}

void CByteWriter::PutSlow(const void* src, std::size_t n)
{
    if (n == 0 || !Reserve(n))
        return;
    // Fetched after Reserve, since resizing the vector may move its storage.
    uint8_t* base = m_vec ? m_vec->data() : m_fixed.data();
    std::memcpy(base + m_pos, src, n);
    m_pos += n;
}

void CByteWriter::U64(uint64_t v)
{
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void CByteWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

void CByteWriter::F64(double v) { U64(std::bit_cast<uint64_t>(v)); }

void CByteWriter::FixedString(const std::string& s, std::size_t n)
{
    // A text of n bytes or more fills the field and leaves no terminating NUL.
    const std::size_t used = s.size() < n ? s.size() : n;
    Put(s.data(), used);
    Zeros(n - used);
}

void CByteWriter::ZerosSlow(std::size_t n)
{
    if (n == 0 || !Reserve(n))
        return;
    uint8_t* base = m_vec ? m_vec->data() : m_fixed.data();
    std::memset(base + m_pos, 0, n);
    m_pos += n;
}

void CByteWriter::Skip(std::size_t n)
{
    if (!Reserve(n))
        return;
    if (m_pRewrite)
        m_pRewrite->Gap(m_pos, m_pos + n);
    m_pos += n;
}

void CByteWriter::Seek(std::size_t pos)
{
    if (!m_ok)
        return;
    if (m_vec)
    {
        if (pos > m_vec->size())
            m_vec->resize(pos, 0);
    }
    else if (pos > m_fixed.size())
    {
        m_ok = false;
        return;
    }
    if (m_pRewrite)
        m_pRewrite->Gap(m_pos, pos);
    m_pos = pos;
}
} // namespace platform
