#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sound
{
// The basic wave format record of a "fmt " chunk (the first 16 bytes).
struct WaveFormat
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;

// Where a RIFF WAVE image keeps its format and its samples.
struct WaveLayout
{
    WaveFormat format;
    std::size_t samplesOffset = 0;
    std::size_t samplesSize = 0;
};

// Finds the first "fmt " and the first "data" chunk of a RIFF WAVE image.
// The image is outside input (voices come from users and peers): chunk
// sizes are checked against the image, a "data" chunk that runs past the end
// is cut at the end, a "fmt " chunk must hold at least the 16 bytes of the
// basic record, and odd chunk sizes are followed by a pad byte. On failure
// the layout is left empty and *error says why.
bool ParseWaveImage(std::span<const uint8_t> image, WaveLayout& layout, std::string* error = nullptr);

// One WAV file held whole in memory with its parsed layout. It is kept for
// the life of every sound buffer made from it, so a buffer can be refilled
// without touching the disk.
class CWaveFile
{
public:
    // Largest WAV file read; effects and voices are far smaller.
    static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

    CWaveFile(std::vector<uint8_t> image, const WaveLayout& layout) : m_image(std::move(image)), m_layout(layout) {}

    const WaveFormat& Format() const { return m_layout.format; }
    std::span<const uint8_t> Samples() const
    {
        return std::span<const uint8_t>(m_image).subspan(m_layout.samplesOffset, m_layout.samplesSize);
    }
    std::size_t Size() const { return m_layout.samplesSize; }
    std::span<const uint8_t> Image() const { return m_image; }

private:
    std::vector<uint8_t> m_image;
    WaveLayout m_layout;
};

// Reads a WAV file whole and parses it; none when the file cannot be read or
// does not parse (the reason goes to *error).
std::shared_ptr<const CWaveFile> LoadWaveFile(const std::filesystem::path& path, std::string* error = nullptr);

// Parses an image already in memory.
std::shared_ptr<const CWaveFile> MakeWaveFile(std::vector<uint8_t> image, std::string* error = nullptr);
} // namespace sound
