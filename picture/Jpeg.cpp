/*
 * Decodes a baseline JPEG held in memory into a 32-bit DIB surface. Load reads marker segments up
 * to the first scan header, checks that frame and scan fit together, creates the surface and then
 * decodes one MCU at a time. For each block the Huffman stage fills m_Coef and the inverse DCT
 * paints the samples into per-component MCU buffers, which are then converted to pixels. Marker
 * parsing and bit reading share the position m_nPos, so their order matters. Errors travel as
 * CJpegError exceptions as far as Load, which stores them in m_Error and returns false.
 */
#include "picture/Jpeg.h"

#include "picture/DibSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Position in natural (row-major) order of each coefficient in zigzag order.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The markers the reader knows.
constexpr int kMarkerSof0 = 0xC0; // baseline frame
constexpr int kMarkerDht = 0xC4;  // Huffman tables
constexpr int kMarkerSoi = 0xD8;
constexpr int kMarkerEoi = 0xD9;
constexpr int kMarkerSos = 0xDA; // start of scan
constexpr int kMarkerDqt = 0xDB; // quantisation tables
constexpr int kMarkerDnl = 0xDC; // number of lines
constexpr int kMarkerDri = 0xDD; // restart interval
constexpr int kMarkerApp0 = 0xE0;
constexpr int kMarkerCom = 0xFE; // comment

// cos((2t + 1) × w × π / 16) for w = 0 to 7 (row 0 unused) and t = 0 to 7.
struct CosTable
{
    double c[8][8];
    CosTable()
    {
        const double pi = 3.14159265358979323846;
        for (int w = 0; w < 8; ++w)
            for (int t = 0; t < 8; ++t)
                c[w][t] = std::cos((2 * t + 1) * w * pi / 16.0);
    }
};
// Filled at run time during static initialisation, so no picture may be decoded from another
// file's static constructor, which might run first.
const CosTable kCos;
constexpr double kInvSqrt2 = 1.0 / 1.41421356;

// The colour channel of a value scaled by 10000, cut to 0-255.
inline uint32_t Channel(long long t)
{
    // The division drops the fraction: 1279999 gives 127 and 1280000 gives 128. Values below
    // 10000, negative ones included, are cut here, so the cast never sees a negative number.
    if (t < 10000)
        return 0;
    if (t > 2550000)
        return 255;
    return static_cast<uint32_t>(t / 10000);
}

// The value of count received bits as a signed coefficient difference.
inline int Extend(int v, int count)
{
    // A leading 0 bit marks a negative value. With count 3, the bits 101 stay 5, while 010 is 2,
    // below 4, and becomes 2 - 8 + 1 = -5. A count of 0 returns v unchanged.
    if (count > 0 && v < (1 << (count - 1)))
        return v - (1 << count) + 1;
    return v;
}
} // namespace

CJpeg::CJpeg() = default;

CJpeg::~CJpeg() = default;

// Load calls this first, so tables, predictors or flags of an earlier picture cannot leak into the
// next one.
void CJpeg::Release()
{
    m_lpDib = nullptr;
    m_Error = CJpegError();
    m_lpJpegData = nullptr;
    m_nPos = 0;
    m_nLength = 0;
    m_nBitsLeft = 0;
    m_bCurByte = 0;
    m_bEnd = false;
    m_Param = JpegParam();
    m_bFrame = false;
    m_dwMarkers = 0;
    m_strComment.clear();
    m_nMcuWidth = 0;
    m_nMcuHeight = 0;
    for (auto& buffer : m_pComp)
        buffer.reset();
    m_Coef.fill(0);
    m_Dequant.fill(0);
    for (auto& cls : m_Huff)
        for (HuffTable& t : cls)
            t = HuffTable();
    for (auto& q : m_Quant)
        q.fill(0);
    for (FrameComp& f : m_FComp)
        f = FrameComp();
    for (ScanComp& s : m_SComp)
        s = ScanComp();
    m_nScanComps = 0;
    for (int i = 0; i < 3; ++i)
        m_ScanOrder[i] = i;
    m_bSs = m_bSe = m_bAhAl = 0;
    // Decode and DecodeMcu divide by or from these maxima, so their resting value is 1 and not 0.
    m_nHmax = m_nVmax = 1;
    m_nRestartInterval = 0;
    m_Pred[0] = m_Pred[1] = m_Pred[2] = 0;
    m_nState = 0;
}

bool CJpeg::Load(const uint8_t* data, int length, CDibSurface* target)
{
    Release();
    m_lpDib = target;
    m_lpJpegData = data;
    // Null data becomes length 0, so the first ReadByte throws before the pointer is used.
    m_nLength = data && length > 0 ? static_cast<std::size_t>(length) : 0;
    try
    {
        // Bytes before the SOI are skipped. Data without one ends the loop through the exception
        // ReadByte throws at the end.
        while (TakeMarker() != kMarkerSoi)
        {
        }
        m_nState = 1;
        // Stops at the first scan header, which leaves m_nPos on the first byte of the coded
        // picture data. An EOI met earlier ends the loop as well, and the check below then fails
        // for lack of a scan.
        for (;;)
        {
            const int mark = TakeMarker();
            m_dwMarkers |= AnalysisMarker(mark);
            if ((m_dwMarkers & kMarkScan) || mark == kMarkerEoi)
                break;
        }
        // Tables, a frame and a scan are all needed before anything can be decoded.
        const uint32_t needed = kMarkDht | kMarkDqt | kMarkScan;
        if ((m_dwMarkers & needed) != needed || !m_bFrame)
            throw CJpegError("CJpeg::Load", kJpegErrorBadValue, "m_Param.CanDecode",
                             static_cast<int>(m_dwMarkers));
        // Runs only once both headers are read, because it matches one against the other, and
        // before Decode, which relies on the order and sampling factors it sets.
        CheckFrameAndScan();

        // The target is tested after the headers, so m_Param is already filled when a null target
        // makes the load fail.
        if (!m_lpDib)
            throw CJpegError("CJpeg::Load", kJpegErrorDib, "m_lpDib", 0);
        if (m_Param.wWidth == 0 || m_Param.wHeight == 0)
            throw CJpegError("CJpeg::Load", kJpegErrorBadValue, "m_lpDib->Create", kDibErrorSize);
        if (!m_lpDib->CreateSection(m_Param.wWidth, m_Param.wHeight, 32, 0, nullptr))
        {
            const int error = m_lpDib->GetError();
            throw CJpegError("CJpeg::Load", error == kDibErrorMemory ? kJpegErrorMemory : kJpegErrorDib,
                             "m_lpDib->Create", error);
        }
        Decode();
        m_nState = 1;
        return true;
    }
    catch (const CJpegError& e)
    {
        // The target is not touched here: if decoding fails midway, the surface stays created and
        // keeps the MCUs written so far.
        m_Error = e;
    }
    catch (const std::bad_alloc&)
    {
        m_Error = CJpegError("CJpeg::Load", kJpegErrorMemory, "YCbCr", 0);
    }
    // An exception skips the release at the end of Decode, so the MCU buffers are freed here too.
    for (auto& buffer : m_pComp)
        buffer.reset();
    return false;
}

// Outside segments, bytes are taken through this check, which turns the end of the data into an
// exception. The function name passed in only labels the error.
uint8_t CJpeg::ReadByte(const char* function)
{
    if (m_nPos >= m_nLength)
        throw CJpegError(function, kJpegErrorBufferOver, "m_lpNowJpegDataTop", static_cast<int>(m_nPos));
    return m_lpJpegData[m_nPos++];
}

// Skips ahead to the next 0xFF followed by a nonzero byte and returns that byte. The pair FF 00 is
// a data byte of 0xFF inside coded data, not a marker, and is passed over.
int CJpeg::TakeMarker()
{
    for (;;)
    {
        if (ReadByte("CJpeg::IncBuff") != 0xFF)
            continue;
        const int code = ReadByte("CJpeg::IncBuff");
        if (code == 0x00)
            continue;
        // These codes are folded into 0xFF, which AnalysisMarker refuses as bad data, while Load's
        // search for the SOI simply goes on.
        if (code >= 0x03 && code <= 0xBF)
            return 0xFF;
        return code;
    }
}

// Reads the length and returns the bounds of the payload. The length counts its own two bytes: 67
// means 65 bytes of payload, 2 an empty segment, and less than 2 is refused because the
// subtraction would wrap.
CJpeg::Segment CJpeg::BeginSegment()
{
    const int hi = ReadByte("CJpeg::CopyByte");
    const int lo = ReadByte("CJpeg::CopyByte");
    const std::size_t length = static_cast<std::size_t>(hi << 8 | lo);
    if (length < 2)
        throw CJpegError("CJpeg::AnalysisMarker", kJpegErrorBadData, "length", static_cast<int>(length));
    // Compared with the bytes that remain, not by adding to m_nPos. Once this holds, seg.end lies
    // within the data, so SegByte need only check against the segment.
    if (length - 2 > m_nLength - m_nPos)
        throw CJpegError("CJpeg::SkipByte", kJpegErrorBufferOver, "m_lpNowJpegDataTop + n",
                         static_cast<int>(length));
    Segment seg{m_nPos, m_nPos + length - 2};
    m_nPos = seg.end; // whatever the segment holds, parsing goes on after it
    return seg;
}

// Advances the caller's Segment, not m_nPos. A segment too short for its content therefore throws
// instead of reading into the next one.
uint8_t CJpeg::SegByte(Segment& seg)
{
    if (seg.pos >= seg.end)
        throw CJpegError("CJpeg::CopyByte", kJpegErrorBadData, "theEndAddress", static_cast<int>(seg.pos));
    return m_lpJpegData[seg.pos++];
}

uint16_t CJpeg::SegWord(Segment& seg)
{
    // The high byte is read in a statement of its own because C++ does not fix the order of two
    // calls within one expression.
    const int hi = SegByte(seg);
    return static_cast<uint16_t>(hi << 8 | SegByte(seg));
}

// Handles one marker and returns the flag Load collects for it. A frame returns 0 because m_bFrame
// records it instead. An unknown marker throws, as there is no telling whether a length follows
// it.
uint32_t CJpeg::AnalysisMarker(int mark)
{
    switch (mark)
    {
    case kMarkerSof0:
        AnalysisFrame(BeginSegment());
        return 0;
    case kMarkerDht:
        AnalysisDHT(BeginSegment());
        return kMarkDht;
    case kMarkerDqt:
        AnalysisDQT(BeginSegment());
        return kMarkDqt;
    case kMarkerSos:
        AnalysisScan(BeginSegment());
        return kMarkScan;
    case kMarkerEoi:
        return 0;
    case kMarkerDnl:
    {
        Segment seg = BeginSegment();
        // Replaces the height from the frame header. Load stops at the scan header, so this takes
        // effect only when the marker stands between frame and scan.
        m_Param.wHeight = SegWord(seg);
        return 0;
    }
    case kMarkerDri:
    {
        Segment seg = BeginSegment();
        // An interval of 0 turns restarts off in Decode.
        m_nRestartInterval = SegWord(seg);
        return 0;
    }
    case kMarkerApp0:
        return AnalysisApp0(BeginSegment());
    case kMarkerCom:
    {
        const Segment seg = BeginSegment();
        m_strComment.assign(reinterpret_cast<const char*>(m_lpJpegData + seg.pos), seg.end - seg.pos);
        return kMarkComment;
    }
    default:
        break;
    }
    if (mark >= 0xE1 && mark <= 0xEF)
    {
        // Called only to move m_nPos past the payload of APP1 to APP15.
        BeginSegment();
        return 0;
    }
    // Markers in these ranges are reported as unsupported rather than as bad data. 0xC4 falls in
    // the first range but has its own case above and does not get here.
    const bool unsupported =
        (mark >= 0xC1 && mark <= 0xC7) || (mark >= 0xC9 && mark <= 0xCF) || mark == 0xDE || mark == 0xDF;
    throw CJpegError("CJpeg::AnalysisMarker", unsupported ? kJpegErrorUnsupported : kJpegErrorBadData, "mark",
                     mark);
}

uint32_t CJpeg::AnalysisApp0(Segment seg)
{
    if (seg.end - seg.pos < 5)
        return 0;
    uint8_t id[5];
    for (uint8_t& b : id)
        b = SegByte(seg);
    // Five bytes are compared, so the terminating zero of the identifier must match too. Thumbnail
    // data after the fields stays unread; m_nPos is already past it.
    if (std::memcmp(id, "JFIF", 5) == 0)
    {
        m_Param.wJfifVersion = SegWord(seg);
        m_Param.bUnits = SegByte(seg);
        m_Param.wXDensity = SegWord(seg);
        m_Param.wYDensity = SegWord(seg);
        m_Param.bXThumbnail = SegByte(seg);
        m_Param.bYThumbnail = SegByte(seg);
        return kMarkJfif;
    }
    // JFXX extensions and other APP0 segments carry nothing the decoder uses.
    return 0;
}

void CJpeg::AnalysisFrame(Segment seg)
{
    m_Param.bPrecision = SegByte(seg);
    m_Param.wHeight = SegWord(seg);
    m_Param.wWidth = SegWord(seg);
    m_Param.bNf = SegByte(seg);
    if (m_Param.bNf != 3 && m_Param.bNf != 1)
        throw CJpegError("CJpeg::AnalysisFrame", kJpegErrorUnsupported,
                         "m_Param.bNf != 3 && m_Param.bNf != 1", m_Param.bNf);
    // Restarted for each frame header, so a second one does not inherit larger factors from the
    // first.
    m_nHmax = m_nVmax = 1;
    for (int i = 0; i < m_Param.bNf; ++i)
    {
        FrameComp& f = m_FComp[i];
        f.id = SegByte(seg);
        const uint8_t hv = SegByte(seg);
        f.h = static_cast<uint8_t>(hv >> 4);
        f.v = static_cast<uint8_t>(hv & 0x0F);
        f.tq = SegByte(seg);
        // Sampling factors size the MCU buffers and the table selector indexes
        // the four tables: both are checked before either is used.
        if (f.h < 1 || f.h > 4 || f.v < 1 || f.v > 4)
            throw CJpegError("CJpeg::AnalysisFrame", kJpegErrorUnsupported, "m_FComp[i].H/V", hv);
        if (f.tq > 3)
            throw CJpegError("CJpeg::AnalysisFrame", kJpegErrorTableOverflow, "m_FComp[i].Tq", f.tq);
        // Ids must be unique because CheckFrameAndScan finds a component by its id alone.
        for (int j = 0; j < i; ++j)
            if (m_FComp[j].id == f.id)
                throw CJpegError("CJpeg::AnalysisFrame", kJpegErrorBadData, "m_FComp[i].C", f.id);
        m_nHmax = std::max<int>(m_nHmax, f.h);
        m_nVmax = std::max<int>(m_nVmax, f.v);
    }
    // Set last, so a header that throws partway does not count as a frame.
    m_bFrame = true;
}

void CJpeg::AnalysisDHT(Segment seg)
{
    if (seg.pos >= seg.end)
        throw CJpegError("CJpeg::AnalysisDHT", kJpegErrorBadData, "theEndAddress", 0);
    while (seg.pos < seg.end)
    {
        const uint8_t uc = SegByte(seg);
        const int tc = uc >> 4;
        const int th = uc & 0x0F;
        if (tc > 1)
            throw CJpegError("CJpeg::AnalysisDHT", kJpegErrorBadData, "(tc = uc>>4) > 1", tc);
        if (th > 3)
            throw CJpegError("CJpeg::AnalysisDHT", kJpegErrorBadData, "(th = uc & 0x0f) > 3", th);
        // Built in a local table and stored only after all the checks, so a refused table leaves
        // the one in m_Huff as it was. One segment may hold several tables.
        HuffTable t;
        int total = 0;
        for (int l = 1; l <= 16; ++l)
        {
            t.counts[static_cast<std::size_t>(l)] = SegByte(seg);
            total += t.counts[static_cast<std::size_t>(l)];
        }
        if (total > 256)
            throw CJpegError("CJpeg::AnalysisDHT", kJpegErrorTableOverflow, "k", total);
        for (int k = 0; k < total; ++k)
            t.values[static_cast<std::size_t>(k)] = SegByte(seg);
        t.nValues = total;

        // Canonical codes: consecutive within a length, doubled when moving to
        // the next length. A table whose codes do not fit their lengths would
        // index outside its symbols and is refused.
        int code = 0;
        // One code of length 2 and two of length 3 give 00, 010 and 011: for length 3, minCode is
        // 2, maxCode 3 and valPtr 1, the place of its first symbol.
        int k = 0;
        for (int l = 1; l <= 16; ++l)
        {
            const int n = t.counts[static_cast<std::size_t>(l)];
            t.valPtr[static_cast<std::size_t>(l)] = k;
            t.minCode[static_cast<std::size_t>(l)] = code;
            code += n;
            k += n;
            // A length without codes gets -1, which no code read from the stream can be less than
            // or equal to, so Decode1HuffmanCode moves on to the next length.
            t.maxCode[static_cast<std::size_t>(l)] = n > 0 ? code - 1 : -1;
            if (code > (1 << l))
                throw CJpegError("CJpeg::AnalysisDHT", kJpegErrorBadData, "huffcode", l);
            code <<= 1;
        }
        m_Huff[tc][th] = t;
    }
}

void CJpeg::AnalysisDQT(Segment seg)
{
    while (seg.pos < seg.end)
    {
        const uint8_t pq = SegByte(seg);
        std::array<uint16_t, 64>& table = m_Quant[pq & 0x03];
        // Entries arrive in zigzag order and are stored in row order, to line up with m_Coef in
        // InverseDct. A nonzero high half of pq means two bytes for each entry.
        for (int i = 0; i < 64; ++i)
            table[static_cast<std::size_t>(kZigzag[i])] = (pq >> 4) ? SegWord(seg) : SegByte(seg);
    }
}

void CJpeg::AnalysisScan(Segment seg)
{
    const int ns = SegByte(seg);
    if (ns < 1 || ns > 3)
        throw CJpegError("CJpeg::AnalysisScan", kJpegErrorUnsupported, "m_nScanComps", ns);
    m_nScanComps = ns;
    for (int i = 0; i < ns; ++i)
    {
        // The component selector is only stored here; CheckFrameAndScan resolves it. The table
        // numbers are checked now because DecodeHuffmanBlock uses them as indexes.
        ScanComp& s = m_SComp[i];
        s.cs = SegByte(seg);
        const uint8_t t = SegByte(seg);
        s.td = static_cast<uint8_t>(t >> 4);
        s.ta = static_cast<uint8_t>(t & 0x0F);
        // Four tables of each class exist (ids 0 to 3).
        if (s.td > 3)
            throw CJpegError("CJpeg::AnalysisScan", kJpegErrorTableOverflow, "m_SComp[i].Td", s.td);
        if (s.ta > 3)
            throw CJpegError("CJpeg::AnalysisScan", kJpegErrorTableOverflow, "m_SComp[i].Ta", s.ta);
    }
    m_bSs = SegByte(seg);
    m_bSe = SegByte(seg);
    m_bAhAl = SegByte(seg);
}

void CJpeg::CheckFrameAndScan()
{
    // The one scan decoded must carry every component of the frame; each scan
    // component is matched to the frame component its selector names.
    if (m_nScanComps != m_Param.bNf)
        throw CJpegError("CJpeg::AnalysisScan", kJpegErrorUnsupported, "m_nScanComps != m_Param.bNf",
                         m_nScanComps);
    for (int i = 0; i < m_nScanComps; ++i)
    {
        int match = -1;
        for (int c = 0; c < m_Param.bNf; ++c)
            if (m_FComp[c].id == m_SComp[i].cs)
                match = c;
        // A component named twice is refused; with the counts equal, another one would be left
        // without data.
        for (int j = 0; j < i; ++j)
            if (m_SComp[j].cs == m_SComp[i].cs)
                match = -1;
        if (match < 0)
            throw CJpegError("CJpeg::AnalysisScan", kJpegErrorBadData, "m_SComp[i].Cs", m_SComp[i].cs);
        // Maps the place in the scan to the index in the frame. Frame ids 1, 2, 3 with a scan in
        // the order 1, 3, 2 give 0, 2, 1.
        m_ScanOrder[i] = match;
    }
    // A scan of one component is not interleaved: its MCU is one block,
    // whatever sampling factors the frame states.
    if (m_Param.bNf == 1)
    {
        m_FComp[0].h = m_FComp[0].v = 1;
        m_nHmax = m_nVmax = 1;
    }
}

// Decodes and writes one MCU after another, row by row, so memory is needed for a single MCU only.
// With sampling factors of at most 4, a buffer holds at most 32 × 32 samples.
void CJpeg::Decode()
{
    m_nMcuWidth = m_nHmax * 8;
    m_nMcuHeight = m_nVmax * 8;
    const std::size_t samples =
        static_cast<std::size_t>(m_nMcuWidth) * static_cast<std::size_t>(m_nMcuHeight);
    for (int c = 0; c < 3; ++c)
    {
        m_pComp[c].reset(new (std::nothrow) int[samples]);
        if (!m_pComp[c])
            throw CJpegError("CJpeg::Decode", kJpegErrorMemory, "YCbCr", static_cast<int>(samples));
        // A greyscale picture keeps neutral chroma.
        std::fill_n(m_pComp[c].get(), samples, c == 0 ? 0 : 128);
    }
    m_Pred[0] = m_Pred[1] = m_Pred[2] = 0;

    // Partial blocks and MCUs are rounded up. A width of 100 with m_nHmax 2 makes 13 blocks and 7
    // MCUs, which cover 112 pixels; WriteMcu cuts off the excess.
    const int blocksX = (m_Param.wWidth + 7) / 8;
    const int blocksY = (m_Param.wHeight + 7) / 8;
    const int mcusX = (blocksX + m_nHmax - 1) / m_nHmax;
    const int mcusY = (blocksY + m_nVmax - 1) / m_nVmax;
    int sinceRestart = 0;
    for (int my = 0; my < mcusY; ++my)
    {
        for (int mx = 0; mx < mcusX; ++mx)
        {
            // Tested before an MCU and not after one, so no marker is looked for behind the last
            // MCU.
            if (m_nRestartInterval > 0 && sinceRestart == m_nRestartInterval)
            {
                // The bits left in the current byte are padding before the marker and must go, or
                // the next code would start with them. The predictors start again from 0 so that
                // each interval decodes on its own.
                m_nBitsLeft = 0;
                const int mark = TakeMarker();
                if (mark >= 0xD0 && mark <= 0xD7)
                    m_Pred[0] = m_Pred[1] = m_Pred[2] = 0;
                else if (mark == kMarkerEoi)
                    m_bEnd = true;
                sinceRestart = 0;
            }
            // When the restart search has met the EOI, this MCU still goes through with all
            // coefficients zero and is written before the loop ends.
            DecodeMcu();
            WriteMcu(mx, my);
            ++sinceRestart;
            // After an EOI inside the data nothing more can be decoded.
            if (m_bEnd)
                break;
        }
        if (m_bEnd)
            break;
    }
    for (auto& buffer : m_pComp)
        buffer.reset();
}

// Decodes the blocks of one MCU in stream order: component by component as the scan lists them,
// each from left to right and top to bottom.
void CJpeg::DecodeMcu()
{
    for (int i = 0; i < m_nScanComps; ++i)
    {
        const int c = m_ScanOrder[i];
        const FrameComp& f = m_FComp[c];
        // The number of times each sample is repeated to reach full resolution. With m_nVmax 2 a
        // component with v = 1 gets 2. As fv * f.v never exceeds m_nVmax, the painted area stays
        // inside the buffer.
        const int fv = m_nVmax / f.v;
        const int fh = m_nHmax / f.h;
        for (int by = 0; by < f.v; ++by)
            for (int bx = 0; bx < f.h; ++bx)
            {
                DecodeHuffmanBlock(c, m_SComp[i]);
                InverseDct(c, by, bx, fv, fh);
            }
    }
}

// Returns the next bit, highest first, or -1 at the EOI and -2 at another marker. Callers must
// stop on a negative value, since the marker has been consumed.
int CJpeg::IncBuff()
{
    if (m_nBitsLeft == 0)
    {
        uint8_t b = ReadByte("CJpeg::IncBuff");
        if (b == 0xFF)
        {
            const uint8_t next = ReadByte("CJpeg::IncBuff");
            // FF 00 stands for a data byte of 0xFF: the zero is dropped and b is kept.
            if (next != 0x00)
            {
                if (next == kMarkerEoi)
                {
                    m_bEnd = true;
                    return -1;
                }
                return -2;
            }
        }
        m_bCurByte = b;
        m_nBitsLeft = 8;
    }
    --m_nBitsLeft;
    return (m_bCurByte >> m_nBitsLeft) & 1;
}

// Collects count bits, the first received being the highest. A result of -1 means the EOI came
// first and cannot be mistaken for a value, as values are never negative. Callers keep count at 15
// or below.
int CJpeg::ReceiveBits(int count, const char* markerExpression)
{
    int v = 0;
    for (int i = 0; i < count; ++i)
    {
        const int bit = IncBuff();
        if (bit == -2)
            throw CJpegError("CJpeg::DecodeHuffmanBlock", kJpegErrorBadData, markerExpression, 0);
        if (bit < 0)
            return -1;
        v = v << 1 | bit;
    }
    return v;
}

// Lengthens the code bit by bit until it is no greater than the largest code of its length.
// Returns the symbol, or -1 when the EOI cuts the code short; sixteen bits without a match throw.
int CJpeg::Decode1HuffmanCode(const HuffTable& table, const char* markerExpression)
{
    int code = 0;
    for (int l = 1; l <= 16; ++l)
    {
        const int bit = IncBuff();
        if (bit == -2)
            throw CJpegError("CJpeg::DecodeHuffmanBlock", kJpegErrorBadData, markerExpression, 0);
        if (bit < 0)
            return -1;
        code = code << 1 | bit;
        const std::size_t ul = static_cast<std::size_t>(l);
        if (code <= table.maxCode[ul])
        {
            // With the codes 00, 010 and 011, the bits 011 match at length 3 as code 3: the index
            // is 1 + 3 - 2 = 2, the third symbol.
            const int index = table.valPtr[ul] + code - table.minCode[ul];
            if (index < 0 || index >= table.nValues)
                break;
            return table.values[static_cast<std::size_t>(index)];
        }
    }
    throw CJpegError("CJpeg::Decode1HuffmanCode", kJpegErrorBadData, "Decode1HuffmanCode:length over", code);
}

// Fills m_Coef with the coefficients of one block, not yet multiplied by the quantisation table.
// If the EOI arrives partway, it returns quietly and those not reached stay 0.
void CJpeg::DecodeHuffmanBlock(int comp, const ScanComp& scan)
{
    // Only nonzero positions are reached below, so what the last block left must be cleared first.
    m_Coef.fill(0);
    if (m_bEnd)
        return;

    const int s = Decode1HuffmanCode(m_Huff[0][scan.td], "category < 0(DC)");
    if (s < 0)
        return;
    // A difference of 8-bit samples needs at most 11 bits, of 12-bit ones 15.
    const int maxCategory = m_Param.bPrecision == 8 ? 11 : 15;
    // The symbol is a bit count and could be as high as 255 in a damaged table. The limit keeps
    // the shifts in ReceiveBits and Extend within an int.
    if (s > maxCategory)
        throw CJpegError("CJpeg::DecodeHuffmanBlock", kJpegErrorBadData, "category > 11(DC)", s);
    int diff = 0;
    if (s > 0)
    {
        const int bits = ReceiveBits(s, "category < 0(DC)");
        if (bits < 0)
            return;
        diff = Extend(bits, s);
    }
    // The predictor wraps rather than overflows on hostile data.
    m_Pred[comp] = static_cast<int>(static_cast<uint32_t>(m_Pred[comp]) + static_cast<uint32_t>(diff));
    // The stream carries only the change from the previous block of the same component, so the
    // predictor outlives the block.
    m_Coef[0] = m_Pred[comp];

    for (int k = 1; k < 64;)
    {
        const int rs = Decode1HuffmanCode(m_Huff[1][scan.ta], "category < 0(AC)");
        if (rs < 0)
            return;
        // Symbol 0 ends the block early; the remaining coefficients keep their zeros.
        if (rs == 0)
            break;
        // The high half counts zeros to skip and the low half gives the bits of the value: 0x23
        // skips two and reads three bits. 0xF0 skips fifteen and stores a zero, sixteen in all.
        const int run = rs >> 4;
        const int size = rs & 0x0F;
        if (size == 0 && run != 15)
            throw CJpegError("CJpeg::DecodeHuffmanBlock", kJpegErrorBadData, "run != 15", rs);
        // Keeps k within kZigzag and m_Coef once the run has been added.
        if (k + run > 63)
            throw CJpegError("CJpeg::DecodeHuffmanBlock", kJpegErrorBadData, "run + k > 63", k + run);
        k += run;
        int value = 0;
        if (size > 0)
        {
            const int bits = ReceiveBits(size, "category < 0(AC)");
            if (bits < 0)
                return;
            value = Extend(bits, size);
        }
        m_Coef[static_cast<std::size_t>(kZigzag[k])] = value;
        ++k;
    }
}

// Turns m_Coef into 8 × 8 samples and paints them, enlarged fh times across and fv times down,
// into the component's MCU buffer. The double sum is split into a row pass and a column pass, so
// each takes seven products where the inner sum alone would take 49.
void CJpeg::InverseDct(int comp, int blockRow, int blockCol, int fv, int fh)
{
    const std::array<uint16_t, 64>& q = m_Quant[m_FComp[comp].tq];
    for (std::size_t i = 0; i < 64; ++i)
        m_Dequant[i] = static_cast<double>(m_Coef[i]) * q[i];
    const double* F = m_Dequant.data();

    // Row sums first: T(v, x) = Σ_{u=1..7} F(v, u) c_u(x).
    double T[8][8];
    for (int v = 0; v < 8; ++v)
        for (int x = 0; x < 8; ++x)
        {
            double sum = 0;
            for (int u = 1; u < 8; ++u)
                sum += F[v * 8 + u] * kCos.c[u][x];
            T[v][x] = sum;
        }

    const int offset = m_Param.bPrecision == 8 ? 128 : 2048;
    int* buffer = m_pComp[comp].get();
    for (int y = 0; y < 8; ++y)
    {
        // The terms with u = 0 do not depend on x, so their sum is computed once for each row y.
        double column0 = 0;
        for (int v = 1; v < 8; ++v)
            column0 += F[v * 8] * kCos.c[v][y];
        for (int x = 0; x < 8; ++x)
        {
            double inner = 0;
            for (int v = 1; v < 8; ++v)
                inner += kCos.c[v][y] * T[v][x];
            // The DC term and the first row and column are kept apart because they carry the
            // factors 1/2 and 1/√2. The common factor 1/4 follows as the shift by 2: F[0] = 80
            // alone gives s = 40 and the sample 10 + 128 = 138.
            double s = 0.5 * F[0] + kInvSqrt2 * (T[0][x] + column0) + inner;
            // Hostile coefficients can take the sum far beyond any sample.
            s = std::clamp(s, -1.0e9, 1.0e9);
            // The clamp above makes the conversion to int defined. The sample itself may still lie
            // outside 0 to 255; WriteMcu cuts it after the colour conversion.
            const int sample = (static_cast<int>(std::trunc(s)) >> 2) + offset;
            // With fv and fh 2 in block 0, the sample y = 3, x = 5 fills rows 6 and 7, columns 10
            // and 11.
            const int row0 = 8 * fv * blockRow + fv * y;
            const int col0 = 8 * fh * blockCol + fh * x;
            for (int r = 0; r < fv; ++r)
            {
                int* line = buffer + static_cast<std::ptrdiff_t>(row0 + r) * m_nMcuWidth + col0;
                for (int k = 0; k < fh; ++k)
                    line[k] = sample;
            }
        }
    }
}

// Converts the finished MCU buffers to pixels. All components are at full resolution by now, so
// one index serves the three buffers.
void CJpeg::WriteMcu(int mcuX, int mcuY)
{
    const int x0 = mcuX * m_nMcuWidth;
    const int y0 = mcuY * m_nMcuHeight;
    // MCUs on the right and lower edges may reach past the picture. At width 100 with 16-pixel
    // MCUs the seventh starts at 96 and only 4 columns are written.
    const int w = std::min(m_nMcuWidth, static_cast<int>(m_Param.wWidth) - x0);
    const int h = std::min(m_nMcuHeight, static_cast<int>(m_Param.wHeight) - y0);
    const int* ys = m_pComp[0].get();
    const int* cbs = m_pComp[1].get();
    const int* crs = m_pComp[2].get();
    for (int py = 0; py < h; ++py)
    {
        // The address is asked for again for each row, so the code need not know how the surface
        // lays out its rows. Writing whole uint32_t values relies on the 32-bit depth requested in
        // Load.
        auto* out = reinterpret_cast<uint32_t*>(m_lpDib->GetPixelAddress(x0, y0 + py));
        const std::size_t row = static_cast<std::size_t>(py) * static_cast<std::size_t>(m_nMcuWidth);
        for (int px = 0; px < w; ++px)
        {
            // Widened to 64 bits because a sample can reach about 250 million on damaged data, and
            // the products below would overflow an int.
            const long long Y = ys[row + static_cast<std::size_t>(px)];
            if (m_Param.bNf == 1)
            {
                const uint32_t g = static_cast<uint32_t>(std::clamp<long long>(Y, 0, 255));
                out[px] = g << 16 | g << 8 | g;
                continue;
            }
            const long long Cb = cbs[row + static_cast<std::size_t>(px)];
            const long long Cr = crs[row + static_cast<std::size_t>(px)];
            // Fixed-point conversion at a scale of 10000, with the chroma offset of 128 folded
            // into the constants: 14020 * 128 = 1794560. With Y, Cb and Cr all 128, each channel
            // comes out as 1280000, which is 128.
            const uint32_t r = Channel(Y * 10000 + 14020 * Cr - 1794560);
            const uint32_t g = Channel(Y * 10000 - 3441 * Cb - 7139 * Cr + 1354240);
            const uint32_t b = Channel(Y * 10000 + 17718 * Cb - 2267904);
            // Red goes in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte stays
            // 0.
            out[px] = r << 16 | g << 8 | b;
        }
    }
}
