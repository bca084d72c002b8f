#include "picture/Baf.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <cstring>
#include <new>

// Archives of the older generation: 8-bit graphics over a shared palette of
// 236 colours, raw or run-length coded with a prediction filter, and
// animations without loops named by short keys.

namespace
{
constexpr int kOldFirstColour = 10;
constexpr int kOldColours = 236;
constexpr uint32_t kOldGreen = 0x0000FF00; // the transparent colour, pure green

struct KeyName
{
    const char* key;
    const char* name;
};

const KeyName kKeyNames[] = {
    {"tsumo_0", "ツモアガリ（倍満）"},
    {"tsumo_1", "ツモアガリ（満貫）"},
    {"tsumo_2", "ツモアガリ（通常）"},
    {"ron_0", "ロンアガリ（倍満）"},
    {"ron_1", "ロンアガリ（満貫）"},
    {"ron_2", "ロンアガリ（通常）"},
    {"furi_0", "フリコミ（倍満）"},
    {"furi_1", "フリコミ（満貫）"},
    {"furi_2", "フリコミ（通常）"},
    {"eye_0", "目パチ（普通）"},
    {"eye_1", "目パチ（浮き）"},
    {"eye_2", "目パチ（沈み）"},
    {"selif_0", "口パク（普通）"},
    {"selif_1", "口パク（浮き）"},
    {"selif_2", "口パク（沈み）"},
    {"chi_0", "チー（普通）"},
    {"chi_1", "チー（浮き）"},
    {"chi_2", "チー（沈み）"},
    {"pon_0", "ポン（普通）"},
    {"pon_1", "ポン（浮き）"},
    {"pon_2", "ポン（沈み）"},
    {"kan_0", "カン（普通）"},
    {"kan_1", "カン（浮き）"},
    {"kan_2", "カン（沈み）"},
    {"reach_0", "リーチ（普通）"},
    {"reach_1", "リーチ（浮き）"},
    {"reach_2", "リーチ（沈み）"},
    {"open_0", "オープン（普通）"},
    {"open_1", "オープン（浮き）"},
    {"open_2", "オープン（沈み）"},
    {"sare_0", "被リーチ（普通）"},
    {"sare_1", "被リーチ（浮き）"},
    {"sare_2", "被リーチ（沈み）"},
    {"end1_0", "半荘トップ"},
    {"end2_0", "半荘浮き"},
    {"end3_0", "半荘沈み小"},
    {"end4_0", "半荘沈み大"},
    {"start_0", "半荘スタート０"},
    {"start_1", "半荘スタート１"},
    {"start_2", "半荘スタート２"},
    {"start_3", "半荘スタート３"},
    {"start_4", "半荘スタート４"},
    {"start_5", "半荘スタート５"},
    {"start_6", "半荘スタート６"},
    {"start_7", "半荘スタート７"},
    {"start_8", "半荘スタート８"},
    {"start_9", "半荘スタート９"},
};

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The index in kKeyNames of a key, -1 when it is not listed.
int FindKey(const std::string& key)
{
    const std::string lower = Lower(key);
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
        if (lower == kKeyNames[i].key)
            return static_cast<int>(i);
    return -1;
}

// A stored channel value as loaded: up to the next multiple of 8, at most 255.
uint8_t OldChannel(uint8_t v) { return static_cast<uint8_t>(std::min((v + 7) & ~7, 255)); }

// The run-length code, pixels in raster order from the top row, straight
// into the surface.
void RunLengthDecode(std::span<const uint8_t> data, CDibSurface& surface)
{
    const int width = surface.GetWidth();
    const int height = surface.GetHeight();
    int x = 0;
    int y = 0;
    uint8_t* row = surface.GetPixelAddress(0, 0);
    auto put = [&](uint8_t v)
    {
        row[x] = v;
        if (++x == width)
        {
            x = 0;
            if (++y < height)
                row = surface.GetPixelAddress(0, y);
        }
    };
    const std::size_t size = data.size();
    bool literal = false;
    unsigned repeat = 0;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < size ? data[k] : 1; }; // a missing byte counts as not 0
    while (y < height && i < size)
    {
        if (repeat > 0)
        {
            put(data[i]);
            if (--repeat == 0)
                ++i;
            continue;
        }
        if (data[i] == 0 && at(i + 1) == 0)
        {
            if (at(i + 2) == 0)
            {
                if (!literal)
                {
                    put(0);
                    i += 3;
                    literal = true;
                }
                else
                {
                    put(data[i]);
                    i += 1;
                }
                continue;
            }
            literal = !literal;
            i += 2;
            if (i >= size)
                break;
        }
        if (literal)
            put(data[i++]);
        else
            repeat = data[i++]; // the next byte is the value, repeated this often
    }
}

// How an old archive's graphic is stored: raw rows, or run-length coded and
// filtered as the type says (no filter, the running difference along the
// whole picture, the difference to the row above, to the average of the
// left and upper pixels, to the best of the left, upper and upper-left
// pixels, or to the same pixel of graphic 0).
enum OldGraphicType : int
{
    kOldGraphicRaw = 0,
    kOldFilterNone = 1,
    kOldFilterRunning = 2,
    kOldFilterUp = 3,
    kOldFilterAverage = 4,
    kOldFilterPredict = 5,
    kOldFilterBase = 6,
};

// The prediction filters. P(x, y) has row 0 at the top; "previous" is the
// pixel before in raster order, for x = 0 the last pixel of the row above.
// Each filtered pixel is written back before the next one is computed.
void ApplyFilter(int type, CDibSurface& surface, const CDibSurface* base)
{
    const int w = surface.GetWidth();
    const int h = surface.GetHeight();
    auto rowAt = [&](int y) { return surface.GetPixelAddress(0, y); };
    switch (type)
    {
    case kOldFilterNone:
        break;
    case kOldFilterRunning:
    {
        uint8_t previous = rowAt(0)[0];
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = rowAt(y);
            for (int x = y == 0 ? 1 : 0; x < w; ++x)
                previous = row[x] = static_cast<uint8_t>(previous - row[x]);
        }
        break;
    }
    case kOldFilterUp:
        for (int y = 1; y < h; ++y)
        {
            const uint8_t* up = rowAt(y - 1);
            uint8_t* row = rowAt(y);
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<uint8_t>(up[x] - row[x]);
        }
        break;
    case kOldFilterAverage:
        for (int y = 1; y < h; ++y)
        {
            const uint8_t* up = rowAt(y - 1);
            uint8_t* row = rowAt(y);
            for (int x = 0; x < w; ++x)
            {
                const int previous = x > 0 ? row[x - 1] : up[w - 1];
                row[x] = static_cast<uint8_t>((((up[x] + previous) & 0xFF) >> 1) - row[x]);
            }
        }
        break;
    case kOldFilterPredict:
        // From row 1, but not its first pixel: that one has no upper-left
        // neighbour (the last pixel of row -1).
        for (int y = 1; y < h; ++y)
        {
            const uint8_t* up = rowAt(y - 1);
            const uint8_t* upUp = y >= 2 ? rowAt(y - 2) : nullptr;
            uint8_t* row = rowAt(y);
            for (int x = y == 1 ? 1 : 0; x < w; ++x)
            {
                const int a = x > 0 ? row[x - 1] : up[w - 1];
                const int b = up[x];
                const int c = x > 0 ? up[x - 1] : upUp[w - 1];
                const int da = (b - c) & 0xFF;
                const int db = (a - c) & 0xFF;
                const int dc = (a + b - 2 * c) & 0xFF;
                const int add = (da <= db && da <= dc) ? da : (db <= dc ? db : dc);
                row[x] = static_cast<uint8_t>(row[x] + add);
            }
        }
        break;
    case kOldFilterBase:
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* from = base->GetPixelAddress(0, y);
            uint8_t* row = rowAt(y);
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<uint8_t>(row[x] + from[x]);
        }
        break;
    default:
        break;
    }
}
} // namespace

std::string CBaf::MapOldAnimationName(const std::string& key)
{
    const int i = FindKey(key);
    return i < 0 ? key : kKeyNames[i].name;
}

void CBaf::ReadOldHeader(const char* magic)
{
    m_bOldForm = 1;
    std::memcpy(m_Header.szMagic, magic, 4);
    m_Header.bHasAnimations = magic[0] == 'A' ? 1 : 0;
    m_Header.nVersion = 0;
    for (int i = 0; i < 256; ++i)
        m_Header.palette[static_cast<std::size_t>(i)] = RgbQuad{24, 24, 24, 0};
    for (int i = 0; i < kOldColours; ++i)
    {
        RgbQuad& q = m_Header.palette[static_cast<std::size_t>(kOldFirstColour + i)];
        q.rgbRed = OldChannel(m_Reader.U8());
        q.rgbGreen = OldChannel(m_Reader.U8());
        q.rgbBlue = OldChannel(m_Reader.U8());
        // Pure green is the transparent colour: a picture colour that came out
        // as pure green moves off it, and the grey (104, 104, 104) marks
        // transparency instead.
        if (q.rgbRed == 0 && q.rgbGreen == 255 && q.rgbBlue == 0)
            q.rgbGreen = 248;
        else if (q.rgbRed == 104 && q.rgbGreen == 104 && q.rgbBlue == 104)
            q = RgbQuad{0, 255, 0, 0};
    }
    m_Header.bGraphics = m_Reader.U8();
    if (m_Header.bHasAnimations)
        m_Header.bAnimations = m_Reader.U8();
    m_Header.dwFlags |= kBafFlagPalette;
}

void CBaf::LoadOldBaf()
{
    CBafReader::Scope scope(m_Reader, "CBaf::ReadData");
    std::vector<BafOldHead> heads;
    heads.reserve(m_Header.bGraphics);
    for (int i = 0; i < m_Header.bGraphics; ++i)
    {
        BafOldHead h;
        h.width = m_Reader.U32();
        h.height = m_Reader.U32();
        h.type = m_Reader.U8();
        h.dataSize = m_Reader.U32();
        m_Reader.U32(); // not used
        heads.push_back(h);
    }
    m_bTransparent = 1;
    m_crTransparent = kOldGreen;
    if (m_Header.bHasAnimations)
        for (int i = 0; i < m_Header.bAnimations; ++i)
            ReadOldAnimation(heads);
    ReadOldGraphic(heads);
}

void CBaf::ReadOldAnimation(const std::vector<BafOldHead>& heads)
{
    const uint32_t frameCount = m_Reader.U32();
    char key[9] = {};
    m_Reader.Bytes(key, 8);
    std::unique_ptr<CBafAnimation> animation(new (std::nothrow) CBafAnimation());
    if (!animation)
        throw CBafError("CBaf::ReadOldAnimation", kBafErrorMemory, "lpBafGraphic",
                        static_cast<long long>(sizeof(CBafAnimation)));
    const std::string keyText = platform::ToUtf8(std::string(key));
    animation->SetName(MapOldAnimationName(keyText));
    // Win animations (the tsumo and ron rows) are centred and drawn at double
    // size; the riichi and open-riichi rows are centred at their own size.
    const int keyIndex = FindKey(keyText);
    const int row = keyIndex < 0 ? -1 : keyIndex / 3;
    const bool doubleSize = row == 0 || row == 1;
    const bool centred = doubleSize || row == 8 || row == 9;
    if (centred)
        animation->SetFlags((animation->GetFlags() & 0x99FFFFFF) | kBafAlignCenterX | kBafAlignCenterY);
    CBafAnimation& a = *animation;
    m_Animations.push_back(std::move(animation));

    const bool offsets = m_Reader.U8() != 0;
    for (uint32_t i = 0; i < frameCount; ++i)
    {
        std::unique_ptr<CBafFrame> frame(new (std::nothrow) CBafFrame());
        if (!frame)
            throw CBafError("CBaf::ReadOldAnimation", kBafErrorMemory, "lpbai",
                            static_cast<long long>(sizeof(CBafFrame)));
        CBafFrame& f = *frame;
        if (!a.AddAnimation(std::move(frame)))
            throw CBafError("CBafGraphic::LoadOldBaf", kBafErrorMemory, "AddAnimation", 0LL);
        f.m_nGraphic = m_Reader.U8();
        if (f.m_nGraphic >= heads.size())
            throw CBafError("CBaf::ReadOldAnimation", kBafErrorDecode, "lpbai", a.GetName());
        const uint32_t duration = m_Reader.U32();
        if (offsets)
        {
            f.m_nX = static_cast<int16_t>(m_Reader.I32());
            f.m_nY = static_cast<int16_t>(m_Reader.I32());
        }
        const BafOldHead& head = heads[f.m_nGraphic];
        const uint32_t scale = doubleSize ? 2 : 1;
        f.m_nWidth = static_cast<uint16_t>(std::min<uint32_t>(head.width * scale, 0xFFFF));
        f.m_nHeight = static_cast<uint16_t>(std::min<uint32_t>(head.height * scale, 0xFFFF));
        if (doubleSize)
            f.m_dwFlags |= kBafFrameSize;
        f.m_nDuration = static_cast<uint16_t>(std::clamp<uint32_t>(duration, 10, 6000));
        f.m_dwFlags |= kBafBackdropFull;
    }
}

void CBaf::ReadOldGraphic(const std::vector<BafOldHead>& heads)
{
    uint32_t key = 0;
    for (int i = kOldFirstColour; i < kOldFirstColour + kOldColours; ++i)
    {
        const RgbQuad& q = m_Header.palette[static_cast<std::size_t>(i)];
        if (q.rgbRed == 0 && q.rgbGreen == 255 && q.rgbBlue == 0)
        {
            key = PaletteIndex(static_cast<uint32_t>(i));
            break;
        }
    }

    for (std::size_t index = 0; index < heads.size(); ++index)
    {
        const BafOldHead& head = heads[index];
        std::unique_ptr<CBafGraphic> graphic(new (std::nothrow) CBafGraphic());
        if (!graphic)
            throw CBafError("CBaf::ReadOldGraphic", kBafErrorMemory, "lpbg",
                            static_cast<long long>(sizeof(CBafGraphic)));
        CBafGraphic& g = *graphic;
        m_Graphics.push_back(std::move(graphic));
        g.m_crKey = key;

        const int w = head.width <= 0xFFFF ? static_cast<int>(head.width) : -1;
        const int h = head.height <= 0xFFFF ? static_cast<int>(head.height) : -1;
        const long long bytes = static_cast<long long>(w) * h;
        const std::size_t rowBytes = static_cast<std::size_t>(DibRowBytes(std::max(w, 1), 8));
        if (w <= 0 || h <= 0 || rowBytes * static_cast<std::size_t>(h) > kBafMaxPixelBytes - m_nPixelBytes ||
            !g.CreateSection(w, h, 8, 256, m_Header.palette.data()))
            throw CBafError("CBaf::ReadOldGraphic", kBafErrorCreate, "Create", bytes < 0 ? 0 : bytes);
        m_nPixelBytes += rowBytes * static_cast<std::size_t>(h);

        if (head.type == kOldGraphicRaw)
        {
            for (int y = 0; y < h; ++y)
                m_Reader.Bytes(g.GetPixelAddress(0, y), static_cast<std::size_t>(w));
            continue;
        }
        // Filters other than these are unknown; type 6 takes differences
        // against graphic 0, which must exist and cover this picture.
        if (head.type > kOldFilterBase)
            throw CBafError("CBaf::ReadOldGraphic", kBafErrorDecode, "type",
                            static_cast<long long>(head.type));
        const CBafGraphic* base = index > 0 ? GetGraphic(0) : nullptr;
        if (head.type == kOldFilterBase && (!base || base->GetWidth() < w || base->GetHeight() < h))
            throw CBafError("CBaf::ReadOldGraphic", kBafErrorDecode, "lpbg", static_cast<long long>(index));
        RunLengthDecode(m_Reader.Take(head.dataSize), g);
        ApplyFilter(head.type, g, base);
    }
}
