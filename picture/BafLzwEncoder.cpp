/*
 * Turns a run of small values into LZW codes, growing a table of strings kept as a tree of
 * first-child and next-sibling links. A stream is Start, Put for each value, then Finish; codes
 * pass through a bit buffer and a block buffer into the output, which Start leaves untouched.
 */
#include "picture/BafLzwEncoder.h"

CBafLzwEncoder::CBafLzwEncoder() : m_Suffix{}, m_FirstChild{}, m_NextSibling{}, m_Block{} {}

void CBafLzwEncoder::Start(int valueSize)
{
    m_dwBits = 0;
    m_nPendingBits = 0;
    m_nBlockLength = 0;
    // One-bit values start at 3 bits, giving clear 4 and end 5; 8-bit values start at 9 bits,
    // giving 256 and 257.
    m_nInitialWidth = valueSize == 1 ? 3 : valueSize + 1;
    m_nWidth = m_nInitialWidth;
    m_nClear = 1 << (m_nInitialWidth - 1);
    m_nEnd = m_nClear + 1;
    m_dwMask = (1u << valueSize) - 1;
    m_nPrefix = -1;
    EmitClear();
}

void CBafLzwEncoder::EmitClear()
{
    // Goes out at the width still in force, 12 bits after a full table; only later codes are
    // narrower.
    WriteCode(m_nClear);
    m_nNextFree = m_nEnd + 1;
    m_nWidth = m_nInitialWidth;
    m_nLimit = 1 << m_nWidth;
    // Resetting the single values is enough: older entries become unreachable and are rewritten
    // when their number is reused.
    for (uint32_t i = 0; i <= m_dwMask; ++i)
    {
        m_Suffix[i] = static_cast<uint8_t>(i);
        m_FirstChild[i] = -1;
        m_NextSibling[i] = -1;
    }
}

void CBafLzwEncoder::Put(uint32_t value)
{
    const int v = static_cast<int>(value & m_dwMask);
    if (m_nPrefix < 0)
    {
        m_nPrefix = v;
        return;
    }
    for (int child = m_FirstChild[m_nPrefix]; child >= 0; child = m_NextSibling[child])
    {
        if (m_Suffix[child] == v)
        {
            m_nPrefix = child;
            return;
        }
    }
    WriteCode(m_nPrefix);
    if (m_nNextFree < kTableSize)
    {
        // Entry 512 is the first that 9 bits cannot hold, so adding it widens codes to 10.
        if (m_nNextFree >= m_nLimit)
        {
            ++m_nWidth;
            m_nLimit <<= 1;
        }
        const int entry = m_nNextFree++;
        m_Suffix[entry] = static_cast<uint8_t>(v);
        m_FirstChild[entry] = -1;
        m_NextSibling[entry] = m_FirstChild[m_nPrefix];
        m_FirstChild[m_nPrefix] = static_cast<int16_t>(entry);
    }
    else
    {
        // The table is full: start again from single values.
        EmitClear();
    }
    m_nPrefix = v;
}

void CBafLzwEncoder::Finish()
{
    if (m_nPrefix >= 0)
        WriteCode(m_nPrefix);
    WriteCode(m_nEnd);
    if (m_nPendingBits > 0)
        AppendByte(static_cast<uint8_t>(m_dwBits & 0xFF));
    m_dwBits = 0;
    m_nPendingBits = 0;
    MoveBlock();
    m_nPrefix = -1;
}

void CBafLzwEncoder::WriteCode(int code)
{
    // At most 7 bits wait here, so a 12-bit code makes 19 and fits.
    m_dwBits |= static_cast<uint32_t>(code) << m_nPendingBits;
    m_nPendingBits += m_nWidth;
    while (m_nPendingBits >= 8)
    {
        AppendByte(static_cast<uint8_t>(m_dwBits & 0xFF));
        m_dwBits >>= 8;
        m_nPendingBits -= 8;
    }
}

void CBafLzwEncoder::AppendByte(uint8_t b)
{
    if (m_nBlockLength == 255)
        MoveBlock();
    m_Block[m_nBlockLength++] = b;
}

void CBafLzwEncoder::MoveBlock()
{
    if (m_nBlockLength == 0)
        return;
    m_Output.push_back(static_cast<uint8_t>(m_nBlockLength));
    m_Output.insert(m_Output.end(), m_Block, m_Block + m_nBlockLength);
    m_nBlockLength = 0;
}
