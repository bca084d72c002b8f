/*
 * Turns the bytes of a WAV file into a shared, read-only object that knows where its samples lie.
 * LoadWaveFile reads the file, up to a size limit, and hands the bytes to MakeWaveFile, which has
 * ParseWaveImage walk the chunks. A failure at any stage gives a null pointer and, if asked for, a
 * reason.
 */
#include "sound/WaveFile.h"

#include "platform/ByteIO.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstring>

namespace sound
{
namespace
{
// Returns false so that a failing check can report and leave in one statement.
bool Fail(std::string* error, const char* what)
{
    if (error)
        *error = what;
    return false;
}

bool IsTag(std::span<const uint8_t> image, uint64_t offset, const char* tag)
{
    return offset + 4 <= image.size() && std::memcmp(image.data() + offset, tag, 4) == 0;
}

// The caller makes sure that four bytes exist at the offset; subspan does not check.
uint32_t ReadU32(std::span<const uint8_t> image, uint64_t offset)
{
    platform::CByteReader reader(image.subspan(static_cast<std::size_t>(offset), 4));
    return reader.U32();
}
} // namespace

bool ParseWaveImage(std::span<const uint8_t> image, WaveLayout& layout, std::string* error)
{
    // Cleared first and filled only on success, so a failed parse leaves no half-read layout.
    layout = WaveLayout{};
    if (image.size() < 12 || !IsTag(image, 0, "RIFF") || !IsTag(image, 8, "WAVE"))
        return Fail(error, "not a RIFF WAVE file");
    const uint64_t riffLength = ReadU32(image, 4);
    // Chunk headers are read while they start inside the RIFF length and
    // inside the file; a RIFF length larger than the file stops at its end.
    const uint64_t riffEnd = 8 + riffLength;
    const uint64_t fileSize = image.size();

    bool haveFormat = false;
    bool haveData = false;
    WaveLayout found;
    uint64_t offset = 12;
    while (offset + 4 < riffEnd && offset + 8 <= fileSize)
    {
        const uint64_t size = ReadU32(image, offset + 4);
        const uint64_t body = offset + 8;
        // The part of the chunk really in the file; the loop condition keeps fileSize - body from
        // going below zero.
        const uint64_t available = std::min(size, fileSize - body);
        if (!haveFormat && IsTag(image, offset, "fmt "))
        {
            if (size < 16)
                return Fail(error, "the format chunk is shorter than 16 bytes");
            if (available < 16)
                return Fail(error, "the format chunk is cut off by the end of the file");
            platform::CByteReader reader(image.subspan(static_cast<std::size_t>(body), 16));
            found.format.formatTag = reader.U16();
            found.format.channels = reader.U16();
            found.format.samplesPerSec = reader.U32();
            found.format.avgBytesPerSec = reader.U32();
            found.format.blockAlign = reader.U16();
            found.format.bitsPerSample = reader.U16();
            haveFormat = true;
        }
        else if (!haveData && IsTag(image, offset, "data"))
        {
            found.samplesOffset = static_cast<std::size_t>(body);
            found.samplesSize = static_cast<std::size_t>(available);
            haveData = true;
        }
        // The two chunks may come in either order, and the walk ends as soon as both are found.
        if (haveFormat && haveData)
        {
            layout = found;
            return true;
        }
        // Steps by the declared size, so a chunk said to run past the end also ends the loop. A
        // chunk of 5 bytes with its body at 44 puts the next header at 44 + 5 + 1 = 50.
        offset = body + size + (size & 1);
    }
    if (!haveFormat)
        return Fail(error, "the file has no format chunk");
    return Fail(error, "the file has no data chunk");
}

std::shared_ptr<const CWaveFile> MakeWaveFile(std::vector<uint8_t> image, std::string* error)
{
    WaveLayout layout;
    if (!ParseWaveImage(image, layout, error))
        return nullptr;
    // Moving the bytes is fine after parsing, because the layout holds offsets and not pointers.
    return std::make_shared<const CWaveFile>(std::move(image), layout);
}

std::shared_ptr<const CWaveFile> LoadWaveFile(const std::filesystem::path& path, std::string* error)
{
    std::vector<uint8_t> image;
    if (!platform::ReadFileContents(path, CWaveFile::kMaxFileSize, image, error))
        return nullptr;
    return MakeWaveFile(std::move(image), error);
}
} // namespace sound
