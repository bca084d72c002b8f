#pragma once

#include "picture/JpegError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDibSurface;

// The archive's own JPEG decoder: a baseline sequential Huffman-coded stream
// held in memory (one greyscale or three YCbCr components, 8-bit samples, any
// restart interval) decoded into a 32-bit surface. The inverse DCT runs in
// floating point and the colour conversion in integers scaled by 10000, with
// the constants the archives' graphics were made with. JPEG files on disk go
// through CJpegLoader instead.
class CJpeg
{
public:
    // Flags answered by the marker parser.
    static constexpr uint32_t kMarkDht = 0x01;
    static constexpr uint32_t kMarkDqt = 0x02;
    static constexpr uint32_t kMarkJfif = 0x04;
    static constexpr uint32_t kMarkComment = 0x08;
    static constexpr uint32_t kMarkScan = 0x10;

    CJpeg();
    virtual ~CJpeg();
    CJpeg(const CJpeg&) = delete;
    CJpeg& operator=(const CJpeg&) = delete;

    // Decodes length bytes from data into target, which is (re)created at the
    // picture's size and 32 bits. The stream is never read beyond length. On
    // failure the error is kept (GetError) and the target holds what was
    // decoded, or is untouched when the failure came before it was created.
    bool Load(const uint8_t* data, int length, CDibSurface* target);
    const CJpegError& GetError() const { return m_Error; }
    // Frees the buffers and resets every field; Load starts with it.
    void Release();

    // Frame fields read from the headers (the JFIF ones are kept, not used).
    struct JpegParam
    {
        uint8_t bPrecision = 0;
        uint16_t wHeight = 0;
        uint16_t wWidth = 0;
        uint8_t bNf = 0;
        uint16_t wJfifVersion = 0;
        uint8_t bUnits = 0;
        uint16_t wXDensity = 0;
        uint16_t wYDensity = 0;
        uint8_t bXThumbnail = 0;
        uint8_t bYThumbnail = 0;
    };
    const JpegParam& GetParam() const { return m_Param; }
    const std::string& GetComment() const { return m_strComment; }

private:
    struct HuffTable
    {
        int nValues = 0;
        std::array<uint8_t, 17> counts{};  // codes per length 1-16
        std::array<uint8_t, 256> values{}; // symbols in code order
        std::array<int, 17> maxCode{};     // largest code of each length, -1 for none
        std::array<int, 17> minCode{};
        std::array<int, 17> valPtr{}; // index of the first symbol of each length
    };
    struct FrameComp
    {
        uint8_t id = 0;
        uint8_t h = 1;
        uint8_t v = 1;
        uint8_t tq = 0;
    };
    struct ScanComp
    {
        uint8_t cs = 0;
        uint8_t td = 0;
        uint8_t ta = 0;
    };
    // One marker segment: the bytes after its length field.
    struct Segment
    {
        std::size_t pos;
        std::size_t end;
    };

    uint8_t ReadByte(const char* function);
    int TakeMarker();
    Segment BeginSegment();
    uint8_t SegByte(Segment& seg);
    uint16_t SegWord(Segment& seg);
    uint32_t AnalysisMarker(int mark);
    void AnalysisFrame(Segment seg);
    void AnalysisDHT(Segment seg);
    void AnalysisDQT(Segment seg);
    void AnalysisScan(Segment seg);
    uint32_t AnalysisApp0(Segment seg);
    void CheckFrameAndScan();
    void Decode();
    void DecodeMcu();
    void DecodeHuffmanBlock(int comp, const ScanComp& scan);
    int Decode1HuffmanCode(const HuffTable& table, const char* markerExpression);
    int ReceiveBits(int count, const char* markerExpression);
    int IncBuff();
    void InverseDct(int comp, int blockRow, int blockCol, int fv, int fh);
    void WriteMcu(int mcuX, int mcuY);

    CDibSurface* m_lpDib = nullptr;
    CJpegError m_Error;
    const uint8_t* m_lpJpegData = nullptr;
    std::size_t m_nPos = 0;
    std::size_t m_nLength = 0;

    int m_nBitsLeft = 0; // bits of the current byte still to take
    uint8_t m_bCurByte = 0;
    bool m_bEnd = false; // EOI met inside the entropy data

    JpegParam m_Param;
    bool m_bFrame = false;
    uint32_t m_dwMarkers = 0;
    std::string m_strComment;

    int m_nMcuWidth = 0; // largest H × 8 and largest V × 8
    int m_nMcuHeight = 0;
    std::unique_ptr<int[]> m_pComp[3]; // Y, Cb, Cr samples of one MCU
    std::array<int, 64> m_Coef{};
    std::array<double, 64> m_Dequant{};

    HuffTable m_Huff[2][4]; // DC, AC × table id
    std::array<uint16_t, 64> m_Quant[4]{};
    FrameComp m_FComp[3];
    ScanComp m_SComp[3];
    int m_nScanComps = 0;
    int m_ScanOrder[3] = {0, 1, 2}; // frame component of each scan component
    uint8_t m_bSs = 0;
    uint8_t m_bSe = 0;
    uint8_t m_bAhAl = 0;
    int m_nHmax = 1;
    int m_nVmax = 1;
    int m_nRestartInterval = 0;
    int m_Pred[3] = {0, 0, 0};
    int m_nState = 0;
};
