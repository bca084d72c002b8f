#include "characters/ArchiveString.h"

#include "platform/ByteIO.h"

#include <cstdint>

void WriteArchiveString(platform::CByteWriter& out, const std::string& bytes)
{
    const std::size_t length = bytes.size();
    if (length < 0xFF)
    {
        out.U8(static_cast<uint8_t>(length));
    }
    else if (length < 0xFFFE)
    {
        out.U8(0xFF);
        out.U16(static_cast<uint16_t>(length));
    }
    else
    {
        out.U8(0xFF);
        out.U16(0xFFFF);
        out.U32(static_cast<uint32_t>(length));
    }
    out.Bytes(bytes.data(), length);
}

bool ReadArchiveString(platform::CByteReader& in, std::string& bytes)
{
    bytes.clear();
    uint64_t length = in.U8();
    if (length == 0xFF)
    {
        length = in.U16();
        if (length == 0xFFFE)
        {
            in.Fail();
            return false;
        }
        if (length == 0xFFFF)
            length = in.U32();
    }
    if (!in.Ok() || length > in.Remaining())
    {
        in.Fail();
        return false;
    }
    const auto view = in.Take(static_cast<std::size_t>(length));
    bytes.assign(view.begin(), view.end());
    return in.Ok();
}
