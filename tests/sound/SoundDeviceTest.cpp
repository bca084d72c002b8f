/*
 * Runs CSoundDevice and CSoundBuffer on OpenAL's null output, with wave images built in memory or
 * written to a temporary folder. The fixture creates one device for each test, and the tests make,
 * play, duplicate and release buffers from it. Failed calls are expected to answer false and leave
 * an empty buffer. The pan test at the end needs no device, since it checks a plain function.
 */
#include "sound/SoundDevice.h"

#include "sound/OpenAlOutput.h"
#include "tests/sound/TestMedia.h"

#include <gtest/gtest.h>

namespace
{
class SoundDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and googletest then leaves out the test body, so the tests
        // can rely on a created device.
        if (!soundtest::NullOutputAvailable())
            GTEST_SKIP() << "OpenAL's null output does not open";
        ASSERT_TRUE(m_device.Create());
    }

    // The result is shared and read-only. It is null when the image cannot be parsed, which is why
    // the table test asserts it before making a buffer.
    std::shared_ptr<const sound::CWaveFile> Wave(std::vector<uint8_t> image)
    {
        return sound::MakeWaveFile(std::move(image));
    }

    sound::CSoundDevice m_device;
};
} // namespace

TEST_F(SoundDeviceTest, ListsTheDefaultDeviceFirst)
{
    ASSERT_GE(m_device.GetDeviceCount(), 1);
    EXPECT_EQ(m_device.GetDeviceNames()[0], "");
}

TEST_F(SoundDeviceTest, SecondDeviceSharesTheOneOutput)
{
    sound::CSoundDevice second;
    ASSERT_TRUE(second.Create());
    // Both devices answer the same output pointer, so a second device does not open the hardware
    // again.
    EXPECT_EQ(second.GetOutput(), m_device.GetOutput());
}

TEST_F(SoundDeviceTest, MakesBuffersOnlyFromPlayablePcm)
{
    struct Case
    {
        const char* why;
        std::vector<uint8_t> image;
        bool ok;
    };
    // The byte count is given apart from the format, so the data need not be a whole number of
    // frames. Stereo 16-bit has 4-byte frames: 402 bytes are 100 frames with 2 bytes left over,
    // while 3 bytes do not fill even one.
    const auto withFormat = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, std::size_t bytes)
    {
        return soundtest::MakeRiff("WAVE", {{"fmt ", soundtest::FormatRecord(tag, channels, rate, bits), {}},
                                            {"data", std::vector<uint8_t>(bytes, 0), {}}});
    };
    const std::vector<Case> cases = {
        {"mono 16-bit", soundtest::MakePcmWav(1, 8000, 16, 100), true},
        {"stereo 8-bit", soundtest::MakePcmWav(2, 11025, 8, 100), true},
        {"stereo 16-bit", soundtest::MakePcmWav(2, 44100, 16, 100), true},
        {"a cut-off last frame still plays", withFormat(1, 2, 8000, 16, 402), true},
        {"compressed format", withFormat(2, 1, 8000, 4, 100), false},
        {"24-bit samples", withFormat(1, 1, 8000, 24, 300), false},
        {"three channels", withFormat(1, 3, 8000, 16, 600), false},
        {"no sample rate", withFormat(1, 1, 0, 16, 100), false},
        {"no samples", withFormat(1, 1, 8000, 16, 0), false},
        {"less than one frame", withFormat(1, 2, 8000, 16, 3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        auto wave = Wave(c.image);
        // The unplayable images must still parse as wave files, so that the refusal comes from
        // CreateBuffer and not from the parser.
        ASSERT_TRUE(wave);
        sound::CSoundBuffer buffer;
        EXPECT_EQ(m_device.CreateBuffer(buffer, wave), c.ok);
        EXPECT_EQ(buffer.IsEmpty(), !c.ok);
        if (c.ok)
        {
            // The buffer reports the file's own data size; OpenAL gets whole frames.
            EXPECT_EQ(buffer.GetSize(), wave->Size());
            EXPECT_TRUE(buffer.Play());
            EXPECT_TRUE(buffer.Stop());
        }
    }
}

TEST_F(SoundDeviceTest, PlaysStopsAndMovesThePosition)
{
    sound::CSoundBuffer buffer;
    // Three seconds are 48000 bytes here, long enough for the sound to be still playing when the
    // status is read.
    ASSERT_TRUE(m_device.CreateBuffer(buffer, Wave(soundtest::MakeWavOfLength(3000))));
    EXPECT_FALSE(buffer.IsPlaying());
    ASSERT_TRUE(buffer.SetPan(5000));
    ASSERT_TRUE(buffer.SetVolume(-600));
    ASSERT_TRUE(buffer.Play());
    uint32_t status = 0;
    ASSERT_TRUE(buffer.GetStatus(status));
    EXPECT_EQ(status, sound::CSoundBuffer::kStatusPlaying);
    EXPECT_TRUE(buffer.Stop());
    EXPECT_FALSE(buffer.IsPlaying());

    EXPECT_TRUE(buffer.SetCurrentPosition(1000));
    // Positions count bytes, so this one lies 2 bytes past the end. The added 2 is one whole
    // 16-bit frame, which rules out a refusal for bad alignment.
    EXPECT_FALSE(buffer.SetCurrentPosition(static_cast<uint32_t>(buffer.GetSize()) + 2));
    EXPECT_TRUE(buffer.Restore());

    buffer.Release();
    EXPECT_TRUE(buffer.IsEmpty());
    // A released buffer answers false to each of these calls, so callers need not test IsEmpty
    // first.
    EXPECT_FALSE(buffer.Play());
    EXPECT_FALSE(buffer.GetStatus(status));
    EXPECT_FALSE(buffer.Restore());
}

TEST_F(SoundDeviceTest, DuplicatePlaysAlongsideAndOutlivesItsSource)
{
    sound::CSoundBuffer source;
    sound::CSoundBuffer duplicate;
    ASSERT_TRUE(m_device.CreateBuffer(source, Wave(soundtest::MakeWavOfLength(3000))));
    ASSERT_TRUE(m_device.DuplicateBuffer(source, duplicate));
    EXPECT_EQ(duplicate.GetSize(), source.GetSize());
    ASSERT_TRUE(source.Play());
    ASSERT_TRUE(duplicate.Play());
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(duplicate.IsPlaying());

    // The samples stay while a duplicate still uses them.
    source.Release();
    // Releasing the source neither stops the duplicate nor takes away its samples, so the two may
    // be released in any order.
    EXPECT_TRUE(duplicate.IsPlaying());
    duplicate.Release();

    sound::CSoundBuffer empty;
    EXPECT_FALSE(m_device.DuplicateBuffer(empty, duplicate));
    EXPECT_TRUE(duplicate.IsEmpty());
}

TEST_F(SoundDeviceTest, LoadWaveFailsCleanlyOnMissingAndBadFiles)
{
    soundtest::CTempDir dir;
    soundtest::WriteFile(dir.Path() / "GOOD.WAV", soundtest::MakeWavOfLength(10));
    // Eight bytes hold the RIFF mark and a zero length but no form type, so the file exists and
    // fails only in parsing.
    soundtest::WriteFile(dir.Path() / "BAD.WAV", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    sound::CSoundBuffer buffer;
    EXPECT_TRUE(m_device.LoadWave(buffer, dir.Path() / "GOOD.WAV"));
    EXPECT_FALSE(m_device.LoadWave(buffer, dir.Path() / "BAD.WAV"));
    // The buffer held GOOD.WAV before this load, so a failed load also gives up the earlier sound.
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_FALSE(m_device.LoadWave(buffer, dir.Path() / "NONE.WAV"));
}

TEST_F(SoundDeviceTest, ReleasedDeviceMakesNoBuffers)
{
    m_device.Release();
    EXPECT_FALSE(m_device.IsCreated());
    sound::CSoundBuffer buffer;
    // The wave itself is good; the released device alone is the cause of the refusal.
    EXPECT_FALSE(m_device.CreateBuffer(buffer, Wave(soundtest::MakeWavOfLength(10))));
}

TEST(SoundPan, LowersTheOtherSideByThePansDecibels)
{
    EXPECT_FLOAT_EQ(sound::PanToPosition(0), 0.0f);
    EXPECT_GT(sound::PanToPosition(5000), 0.99f);
    // Left and right mirror each other, so a change to one side has to be made to the other as
    // well.
    EXPECT_FLOAT_EQ(sound::PanToPosition(-5000), -sound::PanToPosition(5000));
    EXPECT_LT(sound::PanToPosition(600), sound::PanToPosition(1200));
    EXPECT_LE(sound::PanToPosition(20000), 1.0f);
    // Pans beyond 10000 are clamped: 20000 gives the same position as 10000, and the result never
    // passes 1.
    EXPECT_FLOAT_EQ(sound::PanToPosition(20000), sound::PanToPosition(10000));
}
