#include "picture/JpegFile.h"

#include "picture/DibSection.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

// A fatal library error leaves the library through the error manager's exit
// routine, which jumps back into the function that started the library call.
// Those functions keep only plain pointers and integers in their frames, so
// the jump skips no destructor.

namespace
{
// Our own additions to the library's message table.
constexpr int kFirstAddonMessage = 1005;
constexpr int kErrBadOutputSpace = 1005;
constexpr int kErrTooLarge = 1006;
const char* const kAddonMessages[] = {"BMP output must be grayscale or RGB", "Picture too large", nullptr};

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings are counted by the library; nothing is printed.
void OutputMessage(j_common_ptr) {}

[[noreturn]] void Fail(j_decompress_ptr cinfo, int code)
{
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    std::abort(); // error_exit never returns
}

void InitErrorManager(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    err.pub.addon_message_table = kAddonMessages;
    err.pub.first_addon_message = kFirstAddonMessage;
    err.pub.last_addon_message = kErrTooLarge;
}

unsigned ReadByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo))
        Fail(cinfo, JERR_CANT_SUSPEND);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

// Comment markers are skipped without storing them.
boolean SkipComment(j_decompress_ptr cinfo)
{
    unsigned length = ReadByte(cinfo) << 8;
    length += ReadByte(cinfo);
    if (length > 2)
        (*cinfo->src->skip_input_data)(cinfo, static_cast<long>(length - 2));
    return TRUE;
}
} // namespace

struct CJpegFile::State
{
    jpeg_decompress_struct info;
    ErrorManager err;
    bool created;
};

// The output stage: decoded rows go one at a time through a one-row buffer
// into the whole-image array, as blue, green, red (or grey) bytes, each row
// padded with zeros to a multiple of 4 bytes.
struct CJpegFile::Output
{
    void (*start)(j_decompress_ptr, Output*);
    void (*putRows)(j_decompress_ptr, Output*, JDIMENSION);
    JSAMPARRAY buffer;
    JDIMENSION bufferHeight;
    JSAMPARRAY image;
    JDIMENSION currentRow;
    JDIMENSION rowWidth;
    JDIMENSION padBytes;
    bool grey;
};

namespace
{
void StartOutput(j_decompress_ptr, CJpegFile::Output* out) { out->currentRow = 0; }

JSAMPROW NextImageRow(j_decompress_ptr cinfo, CJpegFile::Output* out)
{
    if (out->currentRow >= cinfo->output_height)
        Fail(cinfo, JERR_TOO_LITTLE_DATA);
    return out->image[out->currentRow++];
}

void PutRgbRows(j_decompress_ptr cinfo, CJpegFile::Output* out, JDIMENSION rows)
{
    for (JDIMENSION r = 0; r < rows; ++r)
    {
        JSAMPROW to = NextImageRow(cinfo, out);
        const JSAMPLE* from = out->buffer[r];
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x, from += 3, to += 3)
        {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
        std::memset(to, 0, out->padBytes);
    }
}

void PutGreyRows(j_decompress_ptr cinfo, CJpegFile::Output* out, JDIMENSION rows)
{
    for (JDIMENSION r = 0; r < rows; ++r)
    {
        JSAMPROW to = NextImageRow(cinfo, out);
        std::memcpy(to, out->buffer[r], out->rowWidth);
        std::memset(to + out->rowWidth, 0, out->padBytes);
    }
}

CJpegFile::Output* CreateOutput(j_decompress_ptr cinfo)
{
    if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB)
        Fail(cinfo, kErrBadOutputSpace);
    jpeg_calc_output_dimensions(cinfo);
    const unsigned long long rowWidth = static_cast<unsigned long long>(cinfo->output_width) *
                                        static_cast<unsigned>(cinfo->output_components);
    const unsigned long long dataWidth = (rowWidth + 3) & ~3ull;
    // Pictures come from users and peers: a header may not make us allocate
    // more than a surface could ever hold.
    const unsigned long long height = cinfo->output_height;
    if (cinfo->output_width == 0 || height == 0 || dataWidth * height > kMaxDibBytes ||
        4ull * cinfo->output_width * height > kMaxDibBytes)
        Fail(cinfo, kErrTooLarge);

    auto* out = static_cast<CJpegFile::Output*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, sizeof(CJpegFile::Output)));
    out->rowWidth = static_cast<JDIMENSION>(rowWidth);
    out->padBytes = static_cast<JDIMENSION>(dataWidth - rowWidth);
    out->image = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                             static_cast<JDIMENSION>(dataWidth), cinfo->output_height);
    out->buffer = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(rowWidth), 1);
    out->bufferHeight = 1;
    out->currentRow = 0;
    out->grey = cinfo->out_color_space == JCS_GRAYSCALE;
    out->start = StartOutput;
    out->putRows = out->grey ? PutGreyRows : PutRgbRows;
    return out;
}

// Everything from creating the decompression object to the last row. Answers
// false after a fatal library error.
bool RunDecode(CJpegFile::State* st, std::FILE* file, CJpegFile::Output** result)
{
    j_decompress_ptr cinfo = &st->info;
    if (setjmp(st->err.jump))
        return false;
    if (!st->created)
    {
        cinfo->err = &st->err.pub;
        jpeg_create_decompress(cinfo);
        st->created = true;
    }
    jpeg_set_marker_processor(cinfo, JPEG_COM, SkipComment);
    jpeg_stdio_src(cinfo, file);
    jpeg_read_header(cinfo, TRUE);

    CJpegFile::Output* out = CreateOutput(cinfo);
    *result = out;
    jpeg_start_decompress(cinfo);
    (*out->start)(cinfo, out);
    while (cinfo->output_scanline < cinfo->output_height)
    {
        const JDIMENSION rows = jpeg_read_scanlines(cinfo, out->buffer, out->bufferHeight);
        if (rows == 0)
            Fail(cinfo, JERR_CANT_SUSPEND);
        (*out->putRows)(cinfo, out, rows);
    }
    return true;
}
} // namespace

CJpegFile::CJpegFile() = default;

CJpegFile::~CJpegFile() { Close(); }

bool CJpegFile::Alloc()
{
    Close();
    m_pState = new (std::nothrow) State{};
    if (!m_pState)
        return false;
    InitErrorManager(m_pState->err);
    return true;
}

bool CJpegFile::Decode(const char* path)
{
    m_nStatus = kStatusNone;
    m_pOutput = nullptr;
    if (!m_pState)
        return false;
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
    {
        m_nStatus = kStatusOpenFailed;
        return false;
    }
    Output* out = nullptr;
    const bool ok = RunDecode(m_pState, file, &out);
    std::fclose(file);
    if (!ok)
        return false;
    m_pOutput = out;
    // A picture decoded with warnings (damaged or cut-off data) is not used.
    if (m_pState->err.pub.num_warnings > 0)
    {
        m_nStatus = kStatusWarnings;
        return false;
    }
    return true;
}

uint16_t CJpegFile::GetWidth() const
{
    return m_pState && m_pOutput ? static_cast<uint16_t>(m_pState->info.output_width) : 0;
}

uint16_t CJpegFile::GetHeight() const
{
    return m_pState && m_pOutput ? static_cast<uint16_t>(m_pState->info.output_height) : 0;
}

bool CJpegFile::CopyTo(uint8_t* pixels)
{
    if (!m_pState || !m_pOutput || !pixels)
        return false;
    const JDIMENSION width = m_pState->info.output_width;
    const JDIMENSION height = m_pState->info.output_height;
    // The surface's memory starts with its bottom row: the picture's last row.
    for (JDIMENSION i = 0; i < height; ++i)
    {
        const JSAMPLE* from = m_pOutput->image[height - 1 - i];
        if (m_pOutput->grey)
        {
            for (JDIMENSION x = 0; x < width; ++x, pixels += 4)
            {
                pixels[0] = pixels[1] = pixels[2] = from[x];
                pixels[3] = 0;
            }
        }
        else
        {
            for (JDIMENSION x = 0; x < width; ++x, pixels += 4, from += 3)
            {
                pixels[0] = from[0];
                pixels[1] = from[1];
                pixels[2] = from[2];
                pixels[3] = 0;
            }
        }
    }
    return true;
}

void CJpegFile::Close()
{
    if (m_pState)
    {
        if (m_pState->created)
            jpeg_destroy_decompress(&m_pState->info);
        delete m_pState;
        m_pState = nullptr;
    }
    m_pOutput = nullptr;
}
