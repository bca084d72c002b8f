/*
 * Loads a picture archive through one read cursor that the calls share and move forward. A
 * CreateSet call sets m_Reader over the bytes and lets Begin parse the header, which leaves the
 * cursor at the first graphic. Create takes the next graphic from there on each call, and
 * FinishGraphics reads the animations that follow the last one, so the stages cannot be reordered.
 * Inner steps throw CBafError; the public loading calls catch it and pass it to Fail.
 */
#include "picture/Baf.h"

#include "platform/SafeFile.h"

#include <cstring>
#include <new>

namespace
{
// Bytes of a header as text for an error message: printable ASCII kept, the rest '?'.
std::string Printable(const char* bytes, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The result has n characters whatever the bytes are: 42 41 46 00 becomes "BAF?".
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return out;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // Text is UTF-8, whose multibyte sequences hold no ASCII bytes, so only
    // ASCII letters fold, as in a CP932 comparison.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

CBaf::CBaf() = default;

CBaf::~CBaf()
{
    Clear();
    StopAnimation();
}

void CBaf::Clear()
{
    // Playback stops while m_Animations still exists, because m_pAnimation is a plain pointer that
    // owns nothing. m_Error is not reset here, so an earlier error survives this call.
    StopAnimation();
    m_strPath.clear();
    m_nLoadedGraphics = 0;
    m_bOldForm = 0;
    m_bLoadAnimations = 0;
    m_bLoading = 0;
    m_Header = BafHeader();
    CloseFile();
    m_Graphics.clear();
    m_Animations.clear();
    m_nPixelBytes = 0;
    m_bTransparent = 0;
    m_crTransparent = 0;
}

void CBaf::CloseFile()
{
    // The reader was made over these bytes, so it is replaced before the buffer goes.
    m_Reader = CBafReader();
    m_FileData.clear();
    // Clearing alone keeps the capacity, which can be as much as 256 MB for a large file.
    m_FileData.shrink_to_fit();
}

bool CBaf::Fail(const CBafError& error)
{
    // Clear also sets m_bLoading to 0, so a caller looping on that flag stops after a failure.
    Clear();
    m_Error = error;
    return false;
}

bool CBaf::CreateSet(const std::string& path, bool loadAnimations)
{
    Clear();
    // These are set after Clear, which resets them.
    m_bLoadAnimations = loadAnimations ? 1 : 0;
    m_bLoading = 1;
    m_strPath = path;
    try
    {
        if (path.empty())
            throw CBafError("CBaf::CreateSet", kBafErrorNullPath, "lpszPath", std::string());
        std::string reason;
        if (!platform::ReadFileContents(path, kBafMaxFileBytes, m_FileData, &reason))
            throw CBafError("CBaf::CreateSet", kBafErrorOpen, "CreateFile", path);
        m_Reader = CBafReader(m_FileData, true);
        return Begin();
    }
    catch (const CBafError& e)
    {
        return Fail(e);
    }
    catch (const std::bad_alloc&)
    {
        // Growing the buffer can throw std::bad_alloc, which callers see as the same false answer
        // with a memory error.
        return Fail(CBafError("CBaf::CreateSet", kBafErrorMemory, "CreateFile", path));
    }
}

bool CBaf::CreateSet(std::span<const uint8_t> data, bool loadAnimations)
{
    Clear();
    m_bLoadAnimations = loadAnimations ? 1 : 0;
    m_bLoading = 1;
    try
    {
        m_Reader = CBafReader(data, false);
        return Begin();
    }
    catch (const CBafError& e)
    {
        return Fail(e);
    }
    catch (const std::bad_alloc&)
    {
        return Fail(CBafError("CBaf::CreateSet", kBafErrorMemory, "lpbg", 0LL));
    }
}

bool CBaf::CreateSet(const platform::CResourceModule& module, const platform::ResourceName& name,
                     const platform::ResourceName& type, bool loadAnimations)
{
    const std::span<const uint8_t> data = module.FindResource(type, name);
    if (data.empty())
    {
        Clear();
        // Numeric ids are written in decimal, so type 10 and name 3 are reported as "10" and "3".
        const std::string typeText = type.IsId() ? std::to_string(type.Id()) : type.Text();
        const std::string nameText = name.IsId() ? std::to_string(name.Id()) : name.Text();
        return Fail(CBafError("CBaf::CreateSet", kBafErrorResource, typeText, nameText));
    }
    return CreateSet(data, loadAnimations);
}

bool CBaf::Begin()
{
    ReadHeader();
    if (m_bOldForm)
    {
        // With m_bLoading at 0 afterwards, a later Create answers true without touching the closed
        // reader.
        LoadOldBaf();
        CloseFile();
        m_bLoading = 0;
        return true;
    }
    m_nLoadedGraphics = 0;
    return true;
}

void CBaf::ReadHeader()
{
    CBafReader::Scope scope(m_Reader, "CBaf::ReadData");
    char magic[4];
    m_Reader.Bytes(magic, 4);
    if (std::memcmp(magic, "A001", 4) == 0 || std::memcmp(magic, "G001", 4) == 0)
    {
        // The old form is known by its first four bytes alone. The version is read only after this
        // test, so the cursor still stands right behind the magic here.
        ReadOldHeader(magic);
        return;
    }
    char version[4];
    m_Reader.Bytes(version, 4);
    const bool magicOk = std::memcmp(magic, "BAF", 3) == 0 && (magic[3] == 'A' || magic[3] == 'G');
    // Stays 0 for a version text that matches none of the three, such as "1.04", and the archive
    // is then refused.
    int number = 0;
    if (std::memcmp(version, "1.03", 4) == 0)
        number = 103;
    else if (std::memcmp(version, "1.01", 4) == 0)
        number = 101;
    else if (std::memcmp(version, "1.02", 4) == 0)
        number = 102;
    if (!magicOk || number == 0)
    {
        char all[8];
        std::memcpy(all, magic, 4);
        std::memcpy(all + 4, version, 4);
        throw CBafError("CBaf::ReadHeader", kBafErrorNotBaf, Printable(all, 8), Printable(version, 4));
    }
    std::memcpy(m_Header.szMagic, magic, 4);
    std::memcpy(m_Header.szVersion, version, 4);
    m_Header.nVersion = number;
    m_Header.bHasAnimations = magic[3] == 'A' ? 1 : 0;
    m_Header.dwFlags = m_Reader.U32();
    m_Header.bGraphics = m_Reader.U8();
    // Only the 'A' kind stores this byte; reading it for a 'G' archive would shift everything
    // behind it.
    if (m_Header.bHasAnimations)
        m_Header.bAnimations = m_Reader.U8();
    if (m_Header.dwFlags & kBafFlagPalette)
    {
        for (RgbQuad& q : m_Header.palette)
        {
            q.rgbRed = m_Reader.U8();
            q.rgbGreen = m_Reader.U8();
            q.rgbBlue = m_Reader.U8();
        }
    }
}

bool CBaf::Create()
{
    if (!m_bLoading)
        return true;
    try
    {
        // An archive with no graphics skips this block, so its first call just closes the reader
        // and ends loading.
        if (m_nLoadedGraphics < m_Header.bGraphics)
        {
            std::unique_ptr<CBafGraphic> graphic(new (std::nothrow) CBafGraphic());
            if (!graphic)
                throw CBafError("CBaf::Create", kBafErrorMemory, "lpbg",
                                static_cast<long long>(sizeof(CBafGraphic)));
            CBafGraphic& g = *graphic;
            // The reference stays good after the move, since the object itself does not move. If
            // decoding throws, the list already owns the unfinished graphic and Clear frees it.
            m_Graphics.push_back(std::move(graphic));
            // The running total goes in and comes back raised, so the pixel memory limit covers
            // the graphics together and not each one alone.
            g.LoadGraphic(m_Reader, m_Header, m_nPixelBytes);
            ++m_nLoadedGraphics;
            // With three graphics, the first two calls return here with m_bLoading still set; the
            // third goes on to the animations and ends loading.
            if (m_nLoadedGraphics < m_Header.bGraphics)
                return true;
            FinishGraphics();
        }
        // The reader may close only now, because FinishGraphics still reads from it.
        CloseFile();
        m_bLoading = 0;
        return true;
    }
    catch (const CBafError& e)
    {
        return Fail(e);
    }
    catch (const std::bad_alloc&)
    {
        return Fail(CBafError("CBaf::Create", kBafErrorMemory, "lpbg", 0LL));
    }
}

void CBaf::FinishGraphics()
{
    m_bTransparent = (m_Header.dwFlags & kBafFlagTransparent) ? 1 : 0;
    m_crTransparent = m_bTransparent ? (m_Header.dwFlags & kBafColorMask) : 0;
    if (!m_bLoadAnimations)
        return;
    for (int i = 0; i < m_Header.bAnimations; ++i)
    {
        std::unique_ptr<CBafAnimation> animation(new (std::nothrow) CBafAnimation());
        if (!animation)
            throw CBafError("CBaf::Create", kBafErrorMemory, "lpba",
                            static_cast<long long>(sizeof(CBafAnimation)));
        CBafAnimation& a = *animation;
        m_Animations.push_back(std::move(animation));
        a.LoadAnimation(m_Reader, m_Header.nVersion);
        for (int f = 0; f < a.GetFrameCount(); ++f)
        {
            CBafFrame* frame = a.GetFrame(f);
            // Every frame must show a graphic of the archive.
            const CBafGraphic* graphic = GetGraphic(frame->m_nGraphic);
            if (!graphic)
                throw CBafError("CBaf::Create", kBafErrorDecode, "lpbai", a.GetName());
            // Both sizes are 0 when the record stored none, and the frame then takes its graphic's
            // size, such as 96 x 128. A single 0 is kept as stored. This needs the graphics
            // decoded first.
            if (frame->m_nWidth == 0 && frame->m_nHeight == 0)
            {
                frame->m_nWidth = static_cast<uint16_t>(graphic->GetWidth());
                frame->m_nHeight = static_cast<uint16_t>(graphic->GetHeight());
            }
        }
    }
}

CBafGraphic* CBaf::GetGraphic(int index) const
{
    // While loading runs, the bound is the number of graphics read so far, not the header's count.
    // The archive keeps ownership, so the pointer ends with the next Clear.
    if (index < 0 || index >= GetGraphicCount())
        return nullptr;
    return m_Graphics[static_cast<std::size_t>(index)].get();
}

CBafAnimation* CBaf::GetAnimation(int index) const
{
    if (index < 0 || index >= GetAnimationCount())
        return nullptr;
    return m_Animations[static_cast<std::size_t>(index)].get();
}

CBafAnimation* CBaf::FindAnimation(const std::string& name) const
{
    for (const auto& a : m_Animations)
        if (EqualNoCase(a->GetName(), name))
            return a.get();
    return nullptr;
}
