/*
 * Builds small RIFF images in memory and checks what the WAV parser makes of them: whether it
 * accepts them, where the samples begin and how many bytes they take. One test walks a table that
 * pairs images with expected answers, another reads back the format fields, and the last goes
 * through real files in a temporary folder. The tests share helpers but no state.
 */
#include "sound/WaveFile.h"

#include "tests/sound/TestMedia.h"

#include <gtest/gtest.h>

using soundtest::Chunk;
using soundtest::FormatRecord;
using soundtest::MakeRiff;

namespace
{
std::vector<uint8_t> Bytes(std::size_t n, uint8_t value = 0x11)
{
    return std::vector<uint8_t>(n, value);
}

// The defaults give a valid 16-byte PCM record, so rows about chunk order or sizes need not name a
// format.
Chunk Fmt(uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 16)
{
    return {"fmt ", FormatRecord(1, channels, rate, bits), std::nullopt};
}

Chunk Data(std::size_t n)
{
    return {"data", Bytes(n), std::nullopt};
}

// One row of the table. The offset counts from the start of the image; a refused image expects
// zero for both numbers.
struct ParseCase
{
    const char* why;
    std::vector<uint8_t> image;
    bool ok;
    std::size_t samplesOffset;
    std::size_t samplesSize;
};
} // namespace

TEST(WaveFile, ParsesValidAndRefusesCorruptImages)
{
    std::vector<uint8_t> extendedFormat = FormatRecord(1, 2, 22050, 16);
    extendedFormat.insert(extendedFormat.end(), {0, 0}); // cbSize of the extended record
    // At 14 bytes the record ends just before its bits-per-sample field; at 12 the block alignment
    // is gone as well.
    std::vector<uint8_t> shortFormat = FormatRecord(1, 1, 8000, 16);
    shortFormat.resize(14);
    std::vector<uint8_t> twelveFormat = FormatRecord(1, 1, 8000, 16);
    twelveFormat.resize(12);

    std::vector<uint8_t> cutData = MakeRiff("WAVE", {Fmt(), {"data", Bytes(40), 1000}});
    std::vector<uint8_t> longRiff = MakeRiff("WAVE", {Fmt(), Data(40)}, 100000);
    // Samples cut short are accepted, a format record cut short is not: 16 bytes are declared and
    // 8 are there. The RIFF length of 100 reaches past them, so the end of the file is the limit
    // that counts.
    std::vector<uint8_t> formatCutOff = MakeRiff("WAVE", {{"fmt ", Bytes(8), 16}}, 100);
    // Stepping over this chunk from its data at offset 20 gives 20 + 0xFFFFFFF0, which wraps to 4
    // in 32 bits. The image has to be refused even though good chunks follow.
    std::vector<uint8_t> hugeChunk = MakeRiff("WAVE", {{"JUNK", Bytes(4), 0xFFFFFFF0u}, Fmt(), Data(8)});
    // The RIFF length covers only the format chunk: the data chunk after it
    // lies outside the file's RIFF body and is not looked at.
    std::vector<uint8_t> shortRiff = MakeRiff("WAVE", {Fmt(), Data(8)}, 4 + 8 + 16);
    std::vector<uint8_t> notWave = MakeRiff("AVI ", {Fmt(), Data(8)});
    std::vector<uint8_t> notRiff = MakeRiff("WAVE", {Fmt(), Data(8)});
    notRiff[0] = 'R', notRiff[1] = 'I', notRiff[2] = 'F', notRiff[3] = 'X';

    // Offsets: RIFF header 12, chunk header 8, format body 16 (so data at 44).
    const std::vector<ParseCase> cases = {
        {"plain file", MakeRiff("WAVE", {Fmt(), Data(40)}), true, 44, 40},
        {"data before fmt", MakeRiff("WAVE", {Data(40), Fmt()}), true, 20, 40},
        {"odd chunk is followed by a pad byte", MakeRiff("WAVE", {{"LIST", Bytes(3), {}}, Fmt(), Data(10)}), true,
         12 + 8 + 4 + 8 + 16 + 8, 10},
        {"odd data size", MakeRiff("WAVE", {Fmt(), Data(7)}), true, 44, 7},
        {"extended format record", MakeRiff("WAVE", {{"fmt ", extendedFormat, {}}, Data(8)}), true, 46, 8},
        {"only the first data chunk counts", MakeRiff("WAVE", {Fmt(), Data(4), Data(12)}), true, 44, 4},
        {"data size larger than the file is cut at the end", cutData, true, 44, 40},
        {"RIFF length larger than the file", longRiff, true, 44, 40},
        {"empty data chunk", MakeRiff("WAVE", {Fmt(), Data(0)}), true, 44, 0},
        {"fmt of 12 bytes", MakeRiff("WAVE", {{"fmt ", twelveFormat, {}}, Data(8)}), false, 0, 0},
        {"fmt of 14 bytes has no sample size", MakeRiff("WAVE", {{"fmt ", shortFormat, {}}, Data(8)}), false, 0, 0},
        {"fmt cut off by the end of the file", formatCutOff, false, 0, 0},
        {"no data chunk", MakeRiff("WAVE", {Fmt()}), false, 0, 0},
        {"no fmt chunk", MakeRiff("WAVE", {Data(8)}), false, 0, 0},
        {"chunk size running past the end", hugeChunk, false, 0, 0},
        {"data outside the RIFF length", shortRiff, false, 0, 0},
        {"not WAVE", notWave, false, 0, 0},
        {"not RIFF", notRiff, false, 0, 0},
        {"empty file", {}, false, 0, 0},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0},
        {"chunk header cut off", {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16},
         false, 0, 0},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A new layout for each row, so numbers from an accepted image cannot spoil the zeros a
        // refused one expects.
        sound::WaveLayout layout;
        std::string error;
        EXPECT_EQ(sound::ParseWaveImage(c.image, layout, &error), c.ok) << error;
        EXPECT_EQ(layout.samplesOffset, c.samplesOffset);
        EXPECT_EQ(layout.samplesSize, c.samplesSize);
        if (!c.ok)
        {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(WaveFile, ReadsTheBasicFormatRecord)
{
    sound::WaveLayout layout;
    // Ten stereo 8-bit frames: a frame is 2 * 8 / 8 = 2 bytes, which makes 22050 * 2 = 44100 bytes
    // a second and 10 * 2 = 20 bytes of samples.
    ASSERT_TRUE(sound::ParseWaveImage(soundtest::MakePcmWav(2, 22050, 8, 10), layout));
    EXPECT_EQ(layout.format.formatTag, 1);
    EXPECT_EQ(layout.format.channels, 2);
    EXPECT_EQ(layout.format.samplesPerSec, 22050u);
    EXPECT_EQ(layout.format.avgBytesPerSec, 44100u);
    EXPECT_EQ(layout.format.blockAlign, 2);
    EXPECT_EQ(layout.format.bitsPerSample, 8);
    EXPECT_EQ(layout.samplesSize, 20u);
}

TEST(WaveFile, LoadsFromDiskAndKeepsTheImage)
{
    soundtest::CTempDir dir;
    const std::vector<uint8_t> image = soundtest::MakePcmWav(1, 8000, 16, 5);
    soundtest::WriteFile(dir.Path() / "A.WAV", image);
    const auto wave = sound::LoadWaveFile(dir.Path() / "A.WAV");
    ASSERT_TRUE(wave);
    EXPECT_TRUE(std::equal(wave->Image().begin(), wave->Image().end(), image.begin(), image.end()));
    EXPECT_EQ(wave->Size(), 10u);
    // The samples point into the kept image and are not a second copy; they start after 12 + 8 +
    // 16 + 8 = 44 bytes.
    EXPECT_EQ(wave->Samples().data(), wave->Image().data() + 44);

    std::string error;
    EXPECT_FALSE(sound::LoadWaveFile(dir.Path() / "MISSING.WAV", &error));
    EXPECT_FALSE(error.empty());
    soundtest::WriteFile(dir.Path() / "BAD.WAV", {'R', 'I', 'F', 'F'});
    EXPECT_FALSE(sound::LoadWaveFile(dir.Path() / "BAD.WAV"));
}
