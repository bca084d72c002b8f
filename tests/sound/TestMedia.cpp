/*
 * Builds the test media byte by byte, so the tests need no binary files beside them. MakeRiff is
 * the base: the wave builders and the sound font pass it their chunks, and MakeList reuses it for
 * nested lists. The MIDI builder stands apart because that format is big-endian. The rest provides
 * temporary folders, file writing, a check for the null output and the fake host's voice names.
 */
#include "tests/sound/TestMedia.h"

#include "platform/ByteIO.h"
#include "platform/SafeFile.h"
#include "sound/SoundDevice.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace soundtest
{
namespace
{
// Every sound test plays on OpenAL's null output: no sound card is needed
// and nothing is heard. Set before the first device opens.
const bool kNullOutput = (::setenv("ALSOFT_DRIVERS", "null", 1), ::setenv("ALSOFT_LOGLEVEL", "0", 1), true);

// Name fields in sound font records are exactly 20 bytes; a different width would shift all the
// fields that follow.
void PutFixedName(platform::CByteWriter& out, const std::string& name)
{
    out.FixedString(name, 20);
}
} // namespace

// declaredSize and riffLength replace the true lengths in the headers only, so a test can build a
// file whose headers disagree with its contents.
std::vector<uint8_t> MakeRiff(const std::string& form, const std::vector<Chunk>& chunks,
                              std::optional<uint32_t> riffLength)
{
    std::vector<uint8_t> body;
    platform::CByteWriter out(body);
    out.Bytes(form.data(), 4);
    for (const Chunk& chunk : chunks)
    {
        out.Bytes(chunk.id.data(), 4);
        out.U32(chunk.declaredSize.value_or(static_cast<uint32_t>(chunk.data.size())));
        out.Bytes(chunk.data.data(), chunk.data.size());
        // RIFF chunks start on even offsets. The padding byte is not counted in the chunk's size:
        // 3 data bytes are declared as 3 but take up 4.
        if (chunk.data.size() % 2 != 0)
            out.U8(0);
    }
    std::vector<uint8_t> file;
    platform::CByteWriter riff(file);
    riff.Bytes("RIFF", 4);
    riff.U32(riffLength.value_or(static_cast<uint32_t>(body.size())));
    riff.Bytes(body.data(), body.size());
    return file;
}

Chunk MakeList(const std::string& type, const std::vector<Chunk>& chunks)
{
    // The first 8 bytes, the RIFF mark and the length, are cut off again below, because the LIST
    // chunk gets its own header when it is written.
    std::vector<uint8_t> riff = MakeRiff(type, chunks);
    // A LIST chunk's data is a RIFF body: the type and the chunks.
    return Chunk{"LIST", std::vector<uint8_t>(riff.begin() + 8, riff.end()), std::nullopt};
}

std::vector<uint8_t> FormatRecord(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    std::vector<uint8_t> record;
    platform::CByteWriter out(record);
    // Bytes in a frame: stereo 16-bit gives 2 * 16 / 8 = 4. The division rounds down, so 4-bit
    // mono gives 0.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    out.U16(tag);
    out.U16(channels);
    out.U32(rate);
    out.U32(rate * blockAlign);
    out.U16(blockAlign);
    out.U16(bits);
    return record;
}

std::vector<uint8_t> Silence(uint16_t channels, uint16_t bits, uint32_t frames)
{
    // 8-bit PCM is unsigned, silence in the middle.
    return std::vector<uint8_t>(static_cast<std::size_t>(frames) * channels * bits / 8, bits == 8 ? 0x80 : 0);
}

std::vector<uint8_t> MakePcmWav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames)
{
    return MakeRiff("WAVE", {{"fmt ", FormatRecord(1, channels, rate, bits), std::nullopt},
                             {"data", Silence(channels, bits, frames), std::nullopt}});
}

std::vector<uint8_t> MakeWavOfLength(uint32_t milliseconds)
{
    // 8000 Hz is 8 frames a millisecond, so 3000 ms are 24000 frames or 48000 bytes.
    return MakePcmWav(1, 8000, 16, 8 * milliseconds);
}

std::vector<uint8_t> MakeMidiFile(int notes, int ticksPerNote)
{
    std::vector<uint8_t> events;
    // Writes a MIDI variable-length number. The 7-bit groups are collected lowest first and pushed
    // in reverse, with the high bit set on all but the last byte: 200 becomes 0x81 0x48. Four
    // bytes hold values up to 0x0FFFFFFF.
    const auto delta = [&](uint32_t ticks)
    {
        uint8_t bytes[4];
        int n = 0;
        bytes[n++] = ticks & 0x7F;
        while ((ticks >>= 7) != 0)
            bytes[n++] = 0x80 | (ticks & 0x7F);
        while (n > 0)
            events.push_back(bytes[--n]);
    };
    for (int i = 0; i < notes; ++i)
    {
        delta(0);
        events.insert(events.end(), {0x90, 60, 100});
        delta(static_cast<uint32_t>(ticksPerNote));
        events.insert(events.end(), {0x80, 60, 0});
    }
    delta(0);
    // The end-of-track event, which a MIDI track must close with.
    events.insert(events.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    const auto be = [&](uint32_t value, int bytes)
    {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            file.push_back(static_cast<uint8_t>(value >> shift));
    };
    // The header is 6 bytes long and declares format 0, one track and 96 ticks to the quarter
    // note. A note of 96 ticks therefore lasts half a second at the default tempo.
    be(6, 4);
    be(0, 2);
    be(1, 2);
    be(96, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The track length comes before the events, which is why these were gathered in a vector of
    // their own first.
    be(static_cast<uint32_t>(events.size()), 4);
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

std::vector<uint8_t> MakeTinySoundFont()
{
    constexpr uint32_t kSamples = 1000;
    std::vector<uint8_t> samples;
    {
        platform::CByteWriter out(samples);
        // One sine period takes 100 samples, so the sample holds 10 whole periods.
        for (uint32_t i = 0; i < kSamples; ++i)
            out.I16(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * i / 100.0)));
        // The format asks for 46 zero samples after every sample.
        out.Zeros(46 * 2);
    }

    std::vector<uint8_t> phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    {
        platform::CByteWriter out(phdr);
        PutFixedName(out, "Sine");
        out.U16(0); // preset
        out.U16(0); // bank
        out.U16(0); // first zone
        out.Zeros(12);
        // Each sound font table ends with a terminal record. Its zone index of 1 tells the reader
        // where the zones of the preset before it stop.
        PutFixedName(out, "EOP");
        out.U16(0);
        out.U16(0);
        out.U16(1);
        out.Zeros(12);
    }
    {
        platform::CByteWriter out(pbag);
        out.U16(0), out.U16(0), out.U16(1), out.U16(0);
    }
    pmod.assign(10, 0);
    {
        platform::CByteWriter out(pgen);
        out.U16(41), out.U16(0); // instrument 0
        out.U16(0), out.U16(0);
    }
    {
        platform::CByteWriter out(inst);
        PutFixedName(out, "Sine");
        out.U16(0);
        PutFixedName(out, "EOI");
        out.U16(1);
    }
    {
        platform::CByteWriter out(ibag);
        // The instrument's zone starts at generator 0, and the terminal record's 2 ends it after
        // the two generators written below.
        out.U16(0), out.U16(0), out.U16(2), out.U16(0);
    }
    imod.assign(10, 0);
    {
        platform::CByteWriter out(igen);
        out.U16(54), out.U16(1); // loop continuously
        // The order is fixed by the format: the sample generator has to be the last one in its
        // zone.
        out.U16(53), out.U16(0); // sample 0
        out.U16(0), out.U16(0);
    }
    {
        platform::CByteWriter out(shdr);
        PutFixedName(out, "Sine");
        out.U32(0);
        out.U32(kSamples);
        // The loop from 100 to 900 covers 8 whole periods, so its end joins its start without a
        // click.
        out.U32(100);
        out.U32(900);
        out.U32(22050);
        out.U8(60);
        out.U8(0);
        out.U16(0);
        out.U16(1); // mono
        PutFixedName(out, "EOS");
        out.Zeros(26);
    }
    const auto chunk = [](const char* id, std::vector<uint8_t> data) { return Chunk{id, std::move(data), {}}; };
    return MakeRiff("sfbk", {
                                MakeList("INFO", {chunk("ifil", {2, 0, 1, 0}),
                                                  chunk("isng", {'E', 'M', 'U', '8', '0', '0', '0', 0}),
                                                  chunk("INAM", {'T', 'i', 'n', 'y', 0, 0})}),
                                MakeList("sdta", {chunk("smpl", samples)}),
                                MakeList("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", pmod),
                                                  chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                                                  chunk("imod", imod), chunk("igen", igen), chunk("shdr", shdr)}),
                            });
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::string error;
    // Throwing makes a failed write show up as a test error at once, not later as a puzzling load
    // failure.
    if (!platform::ReplaceFileContents(path, bytes, &error))
        throw std::runtime_error(error);
}

CTempDir::CTempDir()
{
    static std::atomic<int> counter{0};
    // The process id keeps test programs that run side by side apart, and the counter separates
    // folders within one program. Leftovers of an earlier run with the same id are removed before
    // use.
    m_path = std::filesystem::temp_directory_path() /
             ("tv_sound_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

CTempDir::~CTempDir()
{
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, which would end the
    // program if it escaped a destructor.
    std::filesystem::remove_all(m_path, ec);
}

bool NullOutputAvailable()
{
    (void)kNullOutput;
    sound::CSoundDevice device;
    return device.Create();
}

std::string CFakeSoundHost::MakeVoiceFileName(const std::string& voiceName, int kind, int variant) const
{
    static const char kLetters[] = "ACPROTKFDSINZV";
    // Kinds and variants out of range give an empty name. In range, voice "ABC" with kind 3 and
    // variant 1 gives "ABC_R1.WAV".
    if (kind < 0 || kind > 12 || variant < 0 || variant > 9)
        return std::string();
    return voiceName + "_" + kLetters[kind] + std::to_string(variant) + ".WAV";
}
} // namespace soundtest
