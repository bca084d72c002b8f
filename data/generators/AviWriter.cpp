/*
 * Assembles an AVI film in memory, with a Motion JPEG picture stream and a 16-bit mono PCM sound
 * stream, and then puts it in place of a file. The headers come first, from sizes worked out
 * beforehand; picture and sound chunks then alternate in the movie list, and the index gathered on
 * the way follows. CRiffWriter keeps a stack of open chunks and fills in each size on closing, so
 * every Open needs a Close, innermost first.
 */
#include "data/generators/AviWriter.h"

#include "platform/ByteIO.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAvifIsInterleaved = 0x100;
constexpr uint32_t kIndexKeyFrame = 0x10;
constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kBytesPerSample = 2;

class CRiffWriter
{
public:
    explicit CRiffWriter(std::vector<uint8_t>& out) : m_w(out) {}

    platform::CByteWriter& W() { return m_w; }
    // Four bytes are copied whatever the view's length, so a tag must have at least four
    // characters.
    void Tag(std::string_view tag) { m_w.Bytes(tag.data(), 4); }

    // Opens a chunk (or a list with its type): the size is written when it
    // closes. Answers where the chunk's data begins.
    std::size_t Open(std::string_view id, std::string_view listType = {})
    {
        Tag(id);
        // Remembers where the size field is, so that Close can return to it; nested chunks stack
        // up.
        m_open.push_back(m_w.Position());
        m_w.U32(0);
        const std::size_t data = m_w.Position();
        if (!listType.empty())
            Tag(listType);
        return data;
    }

    void Close()
    {
        const std::size_t sizeAt = m_open.back();
        m_open.pop_back();
        const std::size_t end = m_w.Position();
        m_w.Seek(sizeAt);
        // The size leaves out the tag and the size field but includes a list's type tag. For an
        // index of two 16-byte entries, the end lies 36 bytes after the size field's start, which
        // gives 32.
        m_w.U32(static_cast<uint32_t>(end - sizeAt - 4));
        m_w.Seek(end);
        // Chunks start on even offsets; the pad byte is not counted.
        if (end % 2 != 0)
            m_w.U8(0);
    }

    void Chunk(std::string_view id, const void* data, std::size_t size)
    {
        Open(id);
        m_w.Bytes(data, size);
        Close();
    }

private:
    platform::CByteWriter m_w;
    std::vector<std::size_t> m_open;
};

struct IndexEntry
{
    std::string_view id;
    uint32_t offset;
    uint32_t size;
};
} // namespace

std::vector<uint8_t> BuildAvi(const AviFilm& film)
{
    const auto frameCount = static_cast<uint32_t>(film.frames.size());
    // At least 1, because the frame rate is a divisor below.
    const auto fps = static_cast<uint32_t>(std::max(1, film.framesPerSecond));
    const auto rate = static_cast<uint32_t>(film.sampleRate);
    const auto width = static_cast<uint32_t>(film.width);
    const auto height = static_cast<uint32_t>(film.height);
    std::size_t largestFrame = 0;
    for (const auto& f : film.frames)
        largestFrame = std::max(largestFrame, f.size());
    // The sound of frame i is the samples from i * rate / fps up to the next
    // frame's start; the last frame takes what remains.
    auto soundStart = [&](uint32_t frame)
    {
        if (frame >= frameCount)
            return film.samples.size();
        // Each start is computed from the beginning, so rounding does not add up. At 8000 samples
        // and 3 frames per second the starts are 0, 2666 and 5333. The limit gives frames beyond
        // the end of the sound an empty range.
        return std::min<std::size_t>(film.samples.size(), static_cast<std::size_t>(frame) * rate / fps);
    };
    // The division rounds down and one is added: 8000 / 3 + 1 = 2667, enough for any frame before
    // the last.
    const std::size_t soundPerFrame = rate / fps + 1;

    std::vector<uint8_t> out;
    CRiffWriter riff(out);
    platform::CByteWriter& w = riff.W();
    riff.Open("RIFF", "AVI ");

    riff.Open("LIST", "hdrl");
    riff.Open("avih");
    // Microseconds per frame, rounded down: 66666 at 15 frames per second.
    w.U32(1000000 / fps);
    w.U32(static_cast<uint32_t>(largestFrame * fps + rate * kBytesPerSample));
    w.U32(0);
    w.U32(kAvifHasIndex | kAvifIsInterleaved);
    w.U32(frameCount);
    w.U32(0);
    w.U32(2); // streams
    // Suggested buffer size: the largest picture plus one frame's sound.
    w.U32(static_cast<uint32_t>(largestFrame + soundPerFrame * kBytesPerSample));
    w.U32(width);
    w.U32(height);
    w.Zeros(16);
    riff.Close();

    riff.Open("LIST", "strl");
    riff.Open("strh");
    riff.Tag("vids");
    riff.Tag("MJPG");
    w.U32(0);   // flags
    w.U32(0);   // priority and language
    w.U32(0);   // initial frames
    w.U32(1);   // scale
    w.U32(fps); // rate: frames per second
    w.U32(0);   // start
    w.U32(frameCount);
    w.U32(static_cast<uint32_t>(largestFrame));
    w.U32(0xFFFFFFFFu); // quality: the default
    w.U32(0);           // sample size: frames differ in size
    w.U16(0);
    w.U16(0);
    w.U16(static_cast<uint16_t>(width));
    w.U16(static_cast<uint16_t>(height));
    riff.Close();
    riff.Open("strf");
    // The size of this bitmap header, which the fields from here to the closing zeros have to add
    // up to.
    w.U32(40);
    w.U32(width);
    w.U32(height);
    w.U16(1);  // planes
    w.U16(24); // bits per pixel once decoded
    riff.Tag("MJPG");
    w.U32(width * height * 3);
    w.Zeros(16);
    riff.Close();
    riff.Close();

    riff.Open("LIST", "strl");
    riff.Open("strh");
    riff.Tag("auds");
    w.U32(0); // no handler
    w.U32(0);
    w.U32(0);
    w.U32(0);
    // Rate divided by scale gives the samples per second, so the stream length below is counted in
    // samples, not bytes.
    w.U32(kBytesPerSample);        // scale: one block
    w.U32(rate * kBytesPerSample); // rate: bytes per second
    w.U32(0);
    w.U32(static_cast<uint32_t>(film.samples.size()));
    w.U32(static_cast<uint32_t>(soundPerFrame * kBytesPerSample));
    w.U32(0xFFFFFFFFu);
    w.U32(kBytesPerSample);
    w.Zeros(8);
    riff.Close();
    riff.Open("strf");
    w.U16(kWavePcm);
    w.U16(1); // mono
    w.U32(rate);
    w.U32(rate * kBytesPerSample);
    w.U16(kBytesPerSample);
    w.U16(16);
    riff.Close();
    riff.Close();
    riff.Close(); // hdrl

    // Index offsets count from the movie list's type tag.
    const std::size_t movi = riff.Open("LIST", "movi");
    std::vector<IndexEntry> index;
    std::vector<uint8_t> pcm;
    for (uint32_t i = 0; i < frameCount; ++i)
    {
        const auto& frame = film.frames[i];
        // Recorded before the chunk is written, while the position is still that of its header.
        // The size is the unpadded one.
        index.push_back(
            {"00dc", static_cast<uint32_t>(w.Position() - movi), static_cast<uint32_t>(frame.size())});
        riff.Chunk("00dc", frame.data(), frame.size());
        const std::size_t from = soundStart(i);
        const std::size_t to = soundStart(i + 1);
        // A frame without samples gets neither a sound chunk nor an index entry.
        if (to <= from)
            continue;
        pcm.clear();
        platform::CByteWriter pw(pcm);
        for (std::size_t s = from; s < to; ++s)
            pw.I16(film.samples[s]);
        index.push_back(
            {"01wb", static_cast<uint32_t>(w.Position() - movi), static_cast<uint32_t>(pcm.size())});
        riff.Chunk("01wb", pcm.data(), pcm.size());
    }
    riff.Close();

    riff.Open("idx1");
    for (const IndexEntry& e : index)
    {
        riff.Tag(e.id);
        // Each Motion JPEG picture decodes without its neighbours, so every entry is marked as a
        // key frame.
        w.U32(kIndexKeyFrame);
        w.U32(e.offset);
        w.U32(e.size);
    }
    riff.Close();
    riff.Close(); // RIFF
    return out;
}

bool WriteAvi(const std::filesystem::path& path, const AviFilm& film)
{
    // The whole film is built before the file is touched, so memory has to hold all of it.
    return platform::ReplaceFileContents(path, BuildAvi(film));
}
