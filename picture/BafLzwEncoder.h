#pragma once

#include <cstdint>
#include <vector>

// The LZW coder of archive graphics: variable-length codes of up to 12 bits
// packed least significant bit first into sub-blocks of up to 255 bytes, each
// behind its length byte, with no terminating empty sub-block. Several streams
// (the red, green and blue passes of a picture) run on in one output.
class CBafLzwEncoder
{
public:
    CBafLzwEncoder();

    // Starts a stream of values of valueSize bits (1 to 8) with a clear code.
    void Start(int valueSize);
    void Put(uint32_t value);
    // Ends the stream with the pending string and the end code and writes the
    // last sub-block.
    void Finish();

    const std::vector<uint8_t>& Output() const { return m_Output; }
    void ClearOutput() { m_Output.clear(); }

private:
    static constexpr int kTableSize = 4096;

    void EmitClear();
    void WriteCode(int code);
    void AppendByte(uint8_t b);
    void MoveBlock();

    uint8_t m_Suffix[kTableSize];
    int16_t m_FirstChild[kTableSize];
    int16_t m_NextSibling[kTableSize];
    int m_nInitialWidth = 0;
    int m_nWidth = 0;
    int m_nClear = 0;
    int m_nEnd = 0;
    int m_nNextFree = 0;
    int m_nLimit = 0;
    int m_nPrefix = -1;
    uint32_t m_dwMask = 0;

    uint8_t m_Block[255];
    int m_nBlockLength = 0;
    uint32_t m_dwBits = 0;
    int m_nPendingBits = 0;

    std::vector<uint8_t> m_Output;
};
